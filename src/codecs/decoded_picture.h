#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "codecs/sauce.h"
#include "core/display_memory.h"

namespace glyphora {

// A file read into the editor's picture: 80 columns x 150 lines in the picture store of
// `memory`, blank cells (32 in 0x0F) where the input sets nothing.
struct DecodedPicture {
    DisplayMemory memory;
    int lines_used = 0;  // picture lines 1..lines_used are what the input covered (0-150)
    int columns = 0;     // the input's own size in cells, before any cut
    int rows = 0;
    std::optional<Sauce> sauce;
    bool ice = false;                   // bright backgrounds, stored as the blink bit
    int letter_spacing = 0;             // 8 or 9 where the input says, else 0
    std::vector<std::string> warnings;  // what was cut or lost, one line each

    DecodedPicture() { memory.blank_fill(); }

    // Takes the input's size and picture lines used from `columns` x `rows`, and warns once
    // when that is larger than the picture.
    void set_size(int input_columns, int input_rows);
};

// A file that is not of its format; what() says why.
struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr int kPictureStoreEnd = kPictureStoreOffset + kPictureStoreBytes;

// Offset of cell (x, row) of the picture, row 0 being picture line 1.
constexpr int picture_offset(int x, int row) {
    return kPictureStoreOffset + row * kLineBytes + x * 2;
}

}  // namespace glyphora
