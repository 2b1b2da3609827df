#include "codecs/binary_text.h"

#include <algorithm>

namespace glyphora {

int copy_cell_rows(std::span<const std::uint8_t> cells, int width, DisplayMemory& memory) {
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 2;
    const std::size_t kept_bytes = static_cast<std::size_t>(std::min(width, kColumns)) * 2;
    const int rows = static_cast<int>((cells.size() / 2 + static_cast<std::size_t>(width) - 1) /
                                      static_cast<std::size_t>(width));
    const auto bytes = memory.bytes();
    for (int row = 0; row < std::min(rows, kPictureLines); ++row) {
        const auto line = cells.subspan(static_cast<std::size_t>(row) * row_bytes);
        const auto kept = line.first(std::min({kept_bytes, line.size() & ~std::size_t{1}}));
        std::copy(kept.begin(), kept.end(), bytes.begin() + picture_offset(0, row));
    }
    return rows;
}

DecodedPicture read_binary_text(std::span<const std::uint8_t> file) {
    const SauceSplit split = split_sauce(file);
    DecodedPicture picture;
    int width = kColumns;
    if (split.sauce && split.sauce->data_type == sauce_type::kBinaryText &&
        split.sauce->columns() > 0) {
        width = split.sauce->columns();
    }
    const int rows = copy_cell_rows(split.content, width, picture.memory);
    picture.set_size(rows > 1 ? width : static_cast<int>(split.content.size() / 2), rows);
    if (split.content.size() % 2 != 0)
        picture.warnings.push_back("the last byte is half a cell and was left out");
    if (split.sauce) {
        picture.ice = split.sauce->ice();
        picture.letter_spacing = split.sauce->letter_spacing();
    }
    picture.sauce = split.sauce;
    return picture;
}

FileBytes binary_text_bytes(const DisplayMemory& memory, SaveRange range) {
    const auto bytes = memory.bytes();
    const auto start = bytes.begin() + DisplayMemory::offset_of(0, display_line_of(range.first));
    const auto end = bytes.begin() + DisplayMemory::offset_of(0, display_line_of(range.last) + 1);
    return FileBytes(start, end);
}

}  // namespace glyphora
