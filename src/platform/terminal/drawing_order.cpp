#include "platform/terminal/drawing_order.h"

#include <limits>
#include <numeric>
#include <string>

namespace glyphora {

namespace {

constexpr std::size_t kSearchLimit = 6;
constexpr std::size_t kNearestLimit = 64;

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
        if (spent >= best_cost_) return;
        if (path_.size() == cells_.size()) {
            best_cost_ = spent;
            best_ = path_;
            return;
        }
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (used_[i]) continue;
            Pen next = pen;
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
    for (std::size_t first = 0; first < cells.size();) {
        std::size_t end = first;
        while (end < cells.size() && cells[end].at.row == cells[first].at.row) ++end;
        const std::span<const PendingCell> row = cells.subspan(first, end - first);
        std::vector<std::size_t> in_turn(row.size());
        std::iota(in_turn.begin(), in_turn.end(), 0);
        std::vector<std::size_t> nearest = nearest_first(at_row, row);
        Pen after_in_turn = at_row;
        const std::size_t in_turn_cost = drawn(after_in_turn, row, in_turn);
        const std::size_t nearest_cost = drawn(at_row, row, nearest);
        if (in_turn_cost <= nearest_cost) {
            at_row = after_in_turn;
            nearest = std::move(in_turn);
        }
        for (const std::size_t index : nearest) order.push_back(first + index);
        first = end;
    }
    return order;
}

}  // namespace glyphora
