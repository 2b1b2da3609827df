#pragma once

#include <span>
#include <vector>

#include "platform/terminal/pen.h"

namespace glyphora {

struct PendingCell {
    CellPosition at;
    CellLook look;
};

// The order in which to draw `cells` (given row by row) that spends the fewest bytes on cursor
// moves and colour changes, starting from `pen`: searched exhaustively for a handful of cells,
// nearest first for some more, row by row for many; on a screen drawn afresh each row nearest
// first where that costs less (slower, so for a redraw only).
std::vector<std::size_t> drawing_order(const Pen& pen, std::span<const PendingCell> cells,
                                       bool redraw = false);

}  // namespace glyphora
