/*
 * Fits a picture of any size to the editor's fixed page and can place that page in display memory.
 * The page starts blank and the kept part of each row is copied over it, so whatever the picture
 * lacks stays blank.
 */
#include "codecs/editor_page.h"

#include <algorithm>

namespace glyphora {

PictureBytes editor_page(const CellGrid& cells) {
    PictureBytes page;
    for (std::size_t at = 0; at < page.size(); at += 2) {
        page[at] = kBlankCharacter;
        page[at + 1] = kBlankFillAttribute;
    }
    // The copy takes the narrower width, but rows are stepped by the picture's full width: 132
    // columns give 160 bytes from each 264-byte row.
    const std::size_t kept = static_cast<std::size_t>(std::min(cells.columns, kColumns)) * 2;
    const std::size_t row_size = static_cast<std::size_t>(cells.columns) * 2;
    for (int row = 0; row < std::min(cells.rows, kPictureLines); ++row) {
        const auto line = cells.bytes.subspan(static_cast<std::size_t>(row) * row_size, kept);
        std::copy(line.begin(), line.end(), page.begin() + store_offset_of(row + 1));
    }
    return page;
}

DisplayMemory editor_page_memory(const CellGrid& cells) {
    DisplayMemory memory;
    memory.blank_fill();
    const PictureBytes page = editor_page(cells);
    std::copy(page.begin(), page.end(), memory.bytes().begin() + kPictureStoreOffset);
    return memory;
}

std::optional<std::string> page_cut_warning(const DecodedPicture& picture) {
    const int columns = std::max(picture.columns, 0);
    // The input may state fewer rows than its cells covered, so the larger count decides.
    const int rows = std::max(picture.rows, picture.lines_used());
    if (columns <= kColumns && rows <= kPictureLines) return std::nullopt;
    return "cut to " + std::to_string(kColumns) + " x " + std::to_string(kPictureLines) +
           " (the input is " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
}

}  // namespace glyphora
