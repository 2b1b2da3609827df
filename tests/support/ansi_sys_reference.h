#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glyphora::testing {

// A strict reader of ANSI art as the ANSI.SYS console driver shows it, written from its
// manual and independent of the program's reader: the test oracle for the writers. It knows
// CR, LF, ESC [ n C and ESC [ ... m with 0, 1, 5, 30-37 and 40-47, refuses TAB, SUB and any
// other sequence, and draws every other byte as its glyph (bell and backspace too, as the
// art's viewers do). Writing in the last column wraps at once; CUF stops at the last
// column. Cells are glyph and attribute (bit 3 bold, bit 7 blink); unwritten ones are a blank
// in 0x07.
struct ReferenceScreen {
    int columns = 0;
    int rows = 0;                     // rows up to the last one a byte was written into
    std::vector<std::uint8_t> cells;  // rows * columns * 2

    std::uint8_t glyph(int x, int y) const;
    std::uint8_t attribute(int x, int y) const;
};

// The screen, or what was refused and where.
struct ReferenceRead {
    std::optional<ReferenceScreen> screen;
    std::string refusal;
};

ReferenceRead read_as_ansi_sys(std::span<const std::uint8_t> bytes, int columns);

}  // namespace glyphora::testing
