/*
 * Holds a picture as pairs of character and attribute bytes, row after row, in one buffer that
 * grows on demand. Writes clip x themselves and call reach for the row; reach grows the buffer
 * through resize, which blanks new cells and keeps rows_ in step with the buffer's size. A row
 * refused by reach is remembered in cut_. lines_of copies a range of lines out of a finished
 * picture into such a grid.
 */
#include "codecs/picture_grid.h"

#include <algorithm>
#include <limits>

#include "core/display_memory.h"

namespace glyphora {

namespace {

void blank(FileBytes& cells, std::size_t from) {
    for (std::size_t at = from; at + 1 < cells.size(); at += 2) {
        cells[at] = kBlankCharacter;
        cells[at + 1] = kBlankFillAttribute;
    }
}

}  // namespace

// The cell budget is divided by the width, rounding down: 2,050 cells at 80 columns allow 25 rows.
// A width of 0 gets a row limit of 0 instead of a division by zero.
PictureGrid::PictureGrid(int columns, const PictureLimits& limits)
    : columns_(std::clamp(columns, 0, std::max(limits.columns, 1))) {
    const std::size_t rows = columns_ > 0 ? limits.cells / static_cast<std::size_t>(columns_) : 0;
    row_limit_ = static_cast<int>(std::min<std::size_t>(rows, std::numeric_limits<int>::max()));
}

bool PictureGrid::reach(int row) {
    if (row < rows_) return true;
    if (row >= row_limit_ || row < 0) {
        cut_ = true;
        // The grid still grows to its full height, so the rows between the last one written and
        // the limit exist as blanks. A negative row leaves the height alone.
        if (row >= row_limit_) resize(row_limit_);
        return false;
    }
    resize(row + 1);
    return true;
}

void PictureGrid::resize(int rows) {
    rows = std::clamp(rows, 0, row_limit_);
    const std::size_t old_size = cells_.size();
    cells_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns_) * 2);
    if (cells_.size() > old_size) blank(cells_, old_size);
    rows_ = rows;
}

void PictureGrid::put(int x, int row, std::uint8_t glyph, std::uint8_t attribute) {
    if (x < 0 || x >= columns_ || !reach(row)) return;
    const std::size_t at = (static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                            static_cast<std::size_t>(x)) *
                           2;
    cells_[at] = glyph;
    cells_[at + 1] = attribute;
}

void PictureGrid::fill(int x_first, int x_end, int row, std::uint8_t glyph,
                       std::uint8_t attribute) {
    x_first = std::max(x_first, 0);
    x_end = std::min(x_end, columns_);
    if (x_first >= x_end || !reach(row)) return;
    // Must come after reach, since growing the buffer can move it and leave an earlier span
    // dangling.
    const auto bytes = row_bytes(row);
    for (int x = x_first; x < x_end; ++x) {
        bytes[static_cast<std::size_t>(x) * 2] = glyph;
        bytes[static_cast<std::size_t>(x) * 2 + 1] = attribute;
    }
}

std::span<std::uint8_t> PictureGrid::row_bytes(int row) {
    const std::size_t row_size = static_cast<std::size_t>(columns_) * 2;
    return std::span<std::uint8_t>(cells_).subspan(static_cast<std::size_t>(row) * row_size,
                                                   row_size);
}

CellGrid PictureGrid::view() const {
    return {columns_, rows_, cells_};
}

PictureGrid lines_of(const CellGrid& cells, int first, int last) {
    const int count = std::max(last - first + 1, 0);
    // Limits made to measure: 5 lines of 80 columns give 400 cells and so a row limit of 5, enough
    // for the resize below.
    PictureGrid lines(cells.columns,
                      {cells.columns, static_cast<std::size_t>(std::max(cells.columns, 1)) *
                                          static_cast<std::size_t>(count)});
    lines.resize(count);
    const std::size_t row_size = static_cast<std::size_t>(cells.columns) * 2;
    for (int row = 0; row < count; ++row) {
        const int from = first - 1 + row;
        // Lines outside the source keep the blanks that resize gave them.
        if (from < 0 || from >= cells.rows) continue;
        const auto source =
            cells.bytes.subspan(static_cast<std::size_t>(from) * row_size, row_size);
        std::copy(source.begin(), source.end(), lines.row_bytes(row).begin());
    }
    return lines;
}

}  // namespace glyphora
