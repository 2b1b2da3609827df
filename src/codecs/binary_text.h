#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_picture.h"

namespace glyphora {

// Binary text (".BIN"): character and attribute byte of each cell, row after row, 80 cells a
// row unless a SAUCE record gives another width.
DecodedPicture read_binary_text(std::span<const std::uint8_t> file,
                                const PictureLimits& limits = {});

// The cells, row after row.
FileBytes binary_text_bytes(const CellGrid& cells);

// Copies rows of `width` cells (character, attribute) into the grid, as many as the cells
// fill (the last one maybe in part) and the grid holds; cells beyond its columns are left out.
void copy_cell_rows(std::span<const std::uint8_t> cells, int width, PictureGrid& grid);

}  // namespace glyphora
