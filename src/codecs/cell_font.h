#pragma once

#include <array>
#include <cstdint>

#include "core/palette.h"

namespace glyphora {

inline constexpr int kGlyphCount = 256;
inline constexpr int kGlyphRows = 16;

// The code page 437 font and the 16 colours that pictures are drawn with in PNG images:
// libansilove's, taken from it when the program is built (data/make_cell_font.cpp).
struct CellFont {
    // A glyph's pixel rows, the leftmost pixel in bit 8. Bit 0 is the ninth column that
    // 9-pixel letter spacing adds: the eighth column repeated in the line-drawing glyphs
    // 192-223, blank elsewhere.
    std::array<std::array<std::uint16_t, kGlyphRows>, kGlyphCount> glyphs;
    std::array<Rgb, 16> palette;
};

const CellFont& cell_font();

}  // namespace glyphora
