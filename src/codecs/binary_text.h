#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_picture.h"
#include "codecs/save_range.h"

namespace glyphora {

// Binary text (".BIN"): character and attribute byte of each cell, row after row, 80 cells a
// row unless a SAUCE record gives another width.
DecodedPicture read_binary_text(std::span<const std::uint8_t> file);

// The range's cells, 160 bytes a line.
FileBytes binary_text_bytes(const DisplayMemory& memory, SaveRange range);

// Copies rows of `width` cells (character, attribute) into the picture; cells beyond 80
// columns or 150 lines are left out. Returns the rows the cells cover.
int copy_cell_rows(std::span<const std::uint8_t> cells, int width, DisplayMemory& memory);

}  // namespace glyphora
