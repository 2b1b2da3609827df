#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/cell_grid.h"
#include "core/file_bytes.h"

namespace glyphora {

// The largest picture a reader builds: as wide as ansilove renders, and as many cells as the
// largest input could fill at one byte a cell.
inline constexpr int kWidestPicture = 4096;
inline constexpr std::size_t kLargestPictureCells = std::size_t{1} << 25;

// How large a picture a reader may build; what lies beyond is cut with a warning.
struct PictureLimits {
    int columns = kWidestPicture;
    std::size_t cells = kLargestPictureCells;
};

// A picture of any size that grows a row at a time: `columns` cells a row, cells blank (32 in
// 0x0F) until something is written, rows added as they are reached, never more rows than the
// limits allow.
class PictureGrid {
  public:
    PictureGrid() = default;
    PictureGrid(int columns, const PictureLimits& limits);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The most rows the limits let this grid have.
    int row_limit() const { return row_limit_; }
    // Whether a write or a row was dropped at the row limit.
    bool cut() const { return cut_; }

    // Grows the grid to hold `row`; false when the row is past the limit (the grid then has
    // all the rows it may).
    bool reach(int row);
    // Drops the rows from `rows` on, or adds blank ones up to it (within the limit).
    void resize(int rows);

    // Cell x of `row` (x within the columns), the row reached first; ignored past the limit.
    void put(int x, int row, std::uint8_t glyph, std::uint8_t attribute);
    // Cells x_first..x_end-1 of `row`, clipped to the columns, the row reached first.
    void fill(int x_first, int x_end, int row, std::uint8_t glyph, std::uint8_t attribute);
    // The bytes of a row that exists.
    std::span<std::uint8_t> row_bytes(int row);

    CellGrid view() const;

  private:
    int columns_ = 0;
    int rows_ = 0;
    int row_limit_ = 0;
    bool cut_ = false;
    FileBytes cells_;
};

// Picture lines first..last (1-based) of `cells` as a grid of their own, lines past its end
// blank.
PictureGrid lines_of(const CellGrid& cells, int first, int last);

}  // namespace glyphora
