#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/terminal/pen.h"

namespace glyphora {

// Rows the terminal moves by itself: the scroll region from row `top` to row `bottom`
// (0-based, inclusive) scrolls up by `lines`, or down where `lines` is negative. The rows it
// uncovers hold blanks of a colour the renderer does not know.
struct RowMove {
    int top = 0;
    int bottom = 0;
    int lines = 0;
    bool operator==(const RowMove&) const = default;
};

// A screen's looks, row by row: `columns` cells per row.
struct ScreenLooks {
    std::span<CellLook> cells;
    int columns = 0;
    int rows() const { return columns == 0 ? 0 : static_cast<int>(cells.size()) / columns; }
};

// The move that leaves the fewest cells of `wanted` to draw on a terminal showing `shown`,
// when it saves more than it costs; found by comparing row hashes, so a band of rows moved by
// any number of lines is found whatever the rest of the screen does.
std::optional<RowMove> best_row_move(const ScreenLooks& shown, std::span<const CellLook> wanted);

// What `shown` looks like after the terminal has made `move`: the rows it uncovers show
// `uncovered` (a blank of the background set, where the terminal erases with it).
void apply_row_move(const RowMove& move, ScreenLooks& shown,
                    const CellLook& uncovered = CellLook::unknown());

// The rows `move` uncovers, first and last.
std::pair<int, int> uncovered_rows(const RowMove& move);

// The bytes that make the move: scroll region, scroll, region reset. The cursor is left at an
// unknown place.
std::string row_move_bytes(const RowMove& move);

}  // namespace glyphora
