#pragma once

#include <cstdint>
#include <span>

namespace glyphora {

// A picture's cells of any size, read only: `rows` rows of `columns` cells, row after row,
// each cell two bytes (the code page 437 glyph, then its attribute), as display memory
// holds them. The picture store of display memory is one with 80 columns and 150 rows.
struct CellGrid {
    int columns = 0;
    int rows = 0;
    std::span<const std::uint8_t> bytes;  // columns * rows * 2

    std::uint8_t glyph(int x, int y) const { return bytes[offset_of(x, y)]; }
    std::uint8_t attribute(int x, int y) const { return bytes[offset_of(x, y) + 1]; }

  private:
    std::size_t offset_of(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                static_cast<std::size_t>(x)) *
               2;
    }
};

}  // namespace glyphora
