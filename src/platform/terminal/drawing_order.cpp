/*
 * Chooses the order in which changed cells are drawn so that few bytes go on cursor moves and
 * colour changes. The number of cells decides the method: a full search for a few, the cheapest
 * next cell for more, and beyond that the given order or, on a redraw, a choice made row by row.
 * Each method plays the drawing through on copies of the pen and throws the text away. The results
 * are indices into the cells passed in.
 */
#include "platform/terminal/drawing_order.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>

namespace glyphora {

namespace {

// Six cells have at most 720 orders; each further cell would multiply that.
constexpr std::size_t kSearchLimit = 6;
constexpr std::size_t kNearestLimit = 64;
// Rows in more colours are drawn in turn: grouping them would search long and save little.
constexpr std::size_t kMostColoursAlongARow = 12;

// Tries the orders depth first and keeps the cheapest complete one. used_ and path_ describe the
// branch being tried, and visit() restores both before it returns.
class Search {
  public:
    explicit Search(std::span<const PendingCell> cells)
        : cells_(cells), used_(cells.size(), false) {}

    std::vector<std::size_t> run(const Pen& pen) {
        visit(pen, 0);
        return best_;
    }

  private:
    void visit(const Pen& pen, std::size_t spent) {
        // Costs are never negative, so a branch that already costs as much as the best order
        // cannot beat it.
        if (spent >= best_cost_) return;
        if (path_.size() == cells_.size()) {
            best_cost_ = spent;
            best_ = path_;
            return;
        }
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (used_[i]) continue;
            // Each branch draws with its own copy, so there is no pen state to undo afterwards.
            Pen next = pen;
            // The cost has to be asked for before draw() moves the pen to the cell.
            const std::size_t step = next.cost(cells_[i].at, cells_[i].look);
            std::string ignored;
            next.draw(cells_[i].at, cells_[i].look, ignored);
            used_[i] = true;
            path_.push_back(i);
            visit(next, spent + step);
            path_.pop_back();
            used_[i] = false;
        }
    }

    std::span<const PendingCell> cells_;
    std::vector<bool> used_;
    std::vector<std::size_t> path_;
    std::vector<std::size_t> best_;
    std::size_t best_cost_ = std::numeric_limits<std::size_t>::max();
};

// Takes the cheapest cell from the pen's current state each time, without looking further ahead.
// Among equals the earliest in the given order wins.
std::vector<std::size_t> nearest_first(Pen pen, std::span<const PendingCell> cells) {
    std::vector<std::size_t> left(cells.size());
    std::iota(left.begin(), left.end(), 0);
    std::vector<std::size_t> order;
    std::string ignored;
    while (!left.empty()) {
        std::size_t best = 0;
        std::size_t best_cost = std::numeric_limits<std::size_t>::max();
        for (std::size_t i = 0; i < left.size(); ++i) {
            const std::size_t cost = pen.cost(cells[left[i]].at, cells[left[i]].look);
            if (cost < best_cost) {
                best = i;
                best_cost = cost;
            }
        }
        pen.draw(cells[left[best]].at, cells[left[best]].look, ignored);
        order.push_back(left[best]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return order;
}

// The colours a cell is drawn in, as one key.
int colours_of(const CellLook& look) {
    // Foreground 14 on background 1 gives 14 * 256 + 1 = 3585.
    return look.foreground << 8 | look.background;
}

// Nearest first along one row (cells in column order), looking only at the cell of each colour
// nearest the cursor on either side of it; empty where the row has too many colours for that to
// pay.
std::vector<std::size_t> nearest_along_row(Pen pen, std::span<const PendingCell> row) {
    std::vector<int> colours;
    for (const PendingCell& cell : row) {
        if (std::find(colours.begin(), colours.end(), colours_of(cell.look)) != colours.end())
            continue;
        // A further colour beyond the limit gives up; the caller takes the empty result as a sign
        // to draw in turn.
        if (colours.size() == kMostColoursAlongARow) return {};
        colours.push_back(colours_of(cell.look));
    }
    std::vector<bool> drawn(row.size(), false);
    std::vector<std::size_t> order;
    std::vector<int> seen;
    std::string ignored;
    while (order.size() < row.size()) {
        const std::optional<CellPosition> cursor = pen.cursor();
        // With the cursor unknown or on another row the search starts from column 0, so all cells
        // lie ahead.
        const int from = cursor && cursor->row == row.front().at.row ? cursor->column : 0;
        // Index of the first cell at or right of the cursor, found by binary search, which relies
        // on the column order. With cells at columns 2, 5 and 9 and the cursor at 5 it is 1.
        const auto behind = static_cast<std::ptrdiff_t>(
            std::partition_point(row.begin(), row.end(),
                                 [&](const PendingCell& cell) { return cell.at.column < from; }) -
            row.begin());
        std::size_t best = row.size();
        std::size_t best_cost = std::numeric_limits<std::size_t>::max();
        // Prices a cell if it is undrawn and the first of its colours met in this direction. Drawn
        // cells do not mark their colours as seen, so the next undrawn cell of those colours still
        // gets its turn.
        const auto consider = [&](std::size_t i) {
            if (drawn[i] ||
                std::find(seen.begin(), seen.end(), colours_of(row[i].look)) != seen.end())
                return;
            seen.push_back(colours_of(row[i].look));
            const std::size_t cost = pen.cost(row[i].at, row[i].look);
            if (cost < best_cost) {
                best = i;
                best_cost = cost;
            }
        };
        seen.clear();
        // Nothing is cheaper than 0, so a free cell ends the search at once.
        for (auto i = behind; i < static_cast<std::ptrdiff_t>(row.size()) && best_cost > 0; ++i)
            consider(static_cast<std::size_t>(i));
        // Cleared again so that each side of the cursor offers its own nearest cell of a colour.
        seen.clear();
        for (auto i = behind - 1; i >= 0 && best_cost > 0; --i)
            consider(static_cast<std::size_t>(i));
        pen.draw(row[best].at, row[best].look, ignored);
        drawn[best] = true;
        order.push_back(best);
    }
    return order;
}

// Draws `cells` in `order` with `pen`; the bytes spent on moves and colours.
std::size_t drawn(Pen& pen, std::span<const PendingCell> cells,
                  std::span<const std::size_t> order) {
    std::size_t spent = 0;
    std::string ignored;
    for (const std::size_t index : order) {
        spent += pen.cost(cells[index].at, cells[index].look);
        pen.draw(cells[index].at, cells[index].look, ignored);
    }
    return spent;
}

}  // namespace

std::vector<std::size_t> drawing_order(const Pen& pen, std::span<const PendingCell> cells,
                                       bool redraw) {
    if (cells.size() <= kSearchLimit) return Search(cells).run(pen);
    if (cells.size() <= kNearestLimit) return nearest_first(pen, cells);
    if (!redraw) {
        std::vector<std::size_t> in_rows(cells.size());
        std::iota(in_rows.begin(), in_rows.end(), 0);
        return in_rows;
    }
    // Colours that alternate along a row are drawn a colour at a time.
    std::vector<std::size_t> order;
    order.reserve(cells.size());
    Pen at_row = pen;
    // Takes one run of cells with the same row at a time, so the cells must come sorted by row,
    // and by column within it.
    for (std::size_t first = 0; first < cells.size();) {
        std::size_t end = first;
        while (end < cells.size() && cells[end].at.row == cells[first].at.row) ++end;
        const std::span<const PendingCell> row = cells.subspan(first, end - first);
        std::vector<std::size_t> in_turn(row.size());
        std::iota(in_turn.begin(), in_turn.end(), 0);
        std::vector<std::size_t> nearest = nearest_along_row(at_row, row);
        // The plain order is tried on a copy, because at_row is still needed unchanged to price
        // the other order.
        Pen after_in_turn = at_row;
        const std::size_t in_turn_cost = drawn(after_in_turn, row, in_turn);
        // Pricing the nearest order moves at_row on, which is right if that order is kept.
        // Otherwise, ties included, the pen state after the plain order replaces it.
        if (nearest.empty() || in_turn_cost <= drawn(at_row, row, nearest)) {
            at_row = after_in_turn;
            nearest = std::move(in_turn);
        }
        // Turns row indices into indices of the whole list: in a row that starts at 80, index 3
        // becomes 83.
        for (const std::size_t index : nearest) order.push_back(first + index);
        first = end;
    }
    return order;
}

}  // namespace glyphora
