/*
 * Turns a file of character and attribute pairs into a picture and back into bytes. Reading splits
 * off the SAUCE record first, since it may set the width by which the remaining bytes are cut into
 * rows.
 */
#include "codecs/binary_text.h"

#include <algorithm>

namespace glyphora {

void copy_cell_rows(std::span<const std::uint8_t> cells, int width, PictureGrid& grid) {
    if (width <= 0) return;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 2;
    const std::size_t kept_bytes = static_cast<std::size_t>(std::min(width, grid.columns())) * 2;
    // Rounds up so that a partial last row counts: 170 cells at width 80 make 3 rows.
    const std::size_t rows =
        (cells.size() / 2 + static_cast<std::size_t>(width) - 1) / static_cast<std::size_t>(width);
    for (std::size_t row = 0; row < rows; ++row) {
        if (!grid.reach(static_cast<int>(row))) return;
        const auto line = cells.subspan(row * row_bytes);
        // Clearing the low bit drops an odd last byte, so only whole cells are copied.
        const auto kept = line.first(std::min({kept_bytes, line.size() & ~std::size_t{1}}));
        std::copy(kept.begin(), kept.end(), grid.row_bytes(static_cast<int>(row)).begin());
    }
}

DecodedPicture read_binary_text(std::span<const std::uint8_t> file, const PictureLimits& limits) {
    const SauceSplit split = split_sauce(file);
    DecodedPicture picture;
    int width = kColumns;
    // A width of 0 in the record is passed over, which also keeps the division by the width below
    // valid.
    if (split.sauce && split.sauce->data_type == sauce_type::kBinaryText &&
        split.sauce->columns() > 0) {
        width = split.sauce->columns();
    }
    picture.grid = PictureGrid(width, limits);
    copy_cell_rows(split.content, width, picture.grid);
    // The cap keeps the count within int.
    const auto cells = static_cast<int>(std::min<std::size_t>(split.content.size() / 2, 1u << 30));
    const int rows = (cells + width - 1) / width;
    // A single row is only as wide as its cells: 30 cells give 30 x 1, and 100 cells at width 80
    // give 80 x 2.
    picture.set_size(rows > 1 ? width : cells, rows);
    if (split.content.size() % 2 != 0)
        picture.warnings.push_back("the last byte is half a cell and was left out");
    if (split.sauce) {
        picture.ice = split.sauce->ice();
        picture.letter_spacing = split.sauce->letter_spacing();
    }
    picture.sauce = split.sauce;
    return picture;
}

FileBytes binary_text_bytes(const CellGrid& cells) {
    return FileBytes(cells.bytes.begin(), cells.bytes.end());
}

}  // namespace glyphora
