#pragma once

#include <span>
#include <string>

#include "codecs/save_range.h"
#include "core/display_memory.h"

namespace glyphora::testing {

// Every cell of the picture store from line 1 on, numbered 0-11999.
template <typename CellOf>
void fill_picture(DisplayMemory& memory, CellOf cell_of) {
    for (int k = 0; k < kPictureLines * kColumns; ++k) {
        const auto [character, attribute] = cell_of(k);
        memory.set_byte(kPictureStoreOffset + 2 * k, character);
        memory.set_byte(kPictureStoreOffset + 2 * k + 1, attribute);
    }
}

struct CellValue {
    int character;
    int attribute;
};

// Characters and attributes run through all 256 values (attributes in steps of 5).
inline CellValue every_byte_cell(int k) {
    return {k % 256, (k * 5) % 256};
}

inline DisplayMemory every_byte_picture() {
    DisplayMemory memory;
    fill_picture(memory, every_byte_cell);
    return memory;
}

// The worked example: "Hi" in 0x1F at the start of picture line 1, blanks in 0x07 elsewhere,
// 0x07 in the byte before the picture store.
inline DisplayMemory hi_picture() {
    DisplayMemory memory;
    fill_picture(memory, [](int) { return CellValue{' ', 0x07}; });
    memory.set_byte(kPictureStoreOffset - 1, 0x07);
    memory.put_cell(0, 50, 'H', 0x1F);
    memory.put_cell(1, 50, 'i', 0x1F);
    return memory;
}

// The bytes the picture holds for the range, character then attribute.
inline std::string range_cells(const DisplayMemory& memory, SaveRange range) {
    const int start = picture_line_offset(range.first);
    const int end = picture_line_offset(range.last + 1);
    std::string cells;
    for (int offset = start; offset < end; ++offset)
        cells += static_cast<char>(memory.byte(offset));
    return cells;
}

// A cell of a grid; cells outside it are blank, as the picture's page shows them.
inline int glyph_at(const CellGrid& cells, int x, int row) {
    return x < cells.columns && row < cells.rows ? cells.glyph(x, row) : kBlankCharacter;
}
inline int attribute_at(const CellGrid& cells, int x, int row) {
    return x < cells.columns && row < cells.rows ? cells.attribute(x, row) : kBlankFillAttribute;
}

inline std::string text_of(std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace glyphora::testing
