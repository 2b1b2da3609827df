/*
 * Finds the single scroll of a band of rows that saves the most drawing, applies it to a copy of
 * the screen and spells it as terminal bytes. The search hashes the rows of both screens once,
 * uses the hashes to discard shifts that bring no changed row into place, and counts cells for the
 * shifts left. It changes neither screen: the caller passes the result to apply_row_move, so that
 * a further search starts from the moved rows.
 */
#include "platform/terminal/row_moves.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/cp437.h"
#include "platform/terminal/terminal_sequences.h"

namespace glyphora {

namespace {

// About what setting a region, scrolling and resetting costs, counted in cells to draw.
constexpr int kMoveCostInCells = 3;

// A row's hash, a cell at a time; a blank's foreground does not count, as it does not show.
std::uint64_t row_hash(std::span<const CellLook> row) {
    std::uint64_t hash = 0;
    for (const CellLook& cell : row) {
        const std::uint64_t foreground =
            is_blank_glyph(cell.character) ? CellLook::kAnyForeground : cell.foreground;
        const std::uint64_t word =
            cell.character | foreground << 8 | std::uint64_t{cell.background} << 16;
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
        // Multiplying carries bits only upwards, so the high bits are folded back down before the
        // next cell is mixed in.
        hash ^= hash >> 29;
    }
    return hash;
}

// How many cells of `wanted` a terminal showing `shown` still has to draw.
int cells_to_draw(std::span<const CellLook> shown, std::span<const CellLook> wanted) {
    int count = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) count += shows(shown[i], wanted[i]) ? 0 : 1;
    return count;
}

// Keeps the best move over all shifts tried. `wanted` must hold at least as many cells as `shown`,
// whose column count divides both into rows; in_place_ holds what each row costs to draw if
// nothing moves.
class MoveSearch {
  public:
    MoveSearch(const ScreenLooks& shown, std::span<const CellLook> wanted)
        : shown_(shown), wanted_(wanted), rows_(shown.rows()) {
        for (int row = 0; row < rows_; ++row) {
            shown_hash_.push_back(row_hash(shown_row(row)));
            wanted_hash_.push_back(row_hash(wanted_row(row)));
            in_place_.push_back(cells_to_draw(shown_row(row), wanted_row(row)));
        }
    }

    std::optional<RowMove> run() {
        for (int lines = -(rows_ - 1); lines < rows_; ++lines) {
            if (lines != 0 && worth_trying(lines)) try_lines(lines);
        }
        return best_;
    }

  private:
    std::span<const CellLook> shown_row(int row) const {
        return shown_.cells.subspan(static_cast<std::size_t>(row) * shown_.columns,
                                    static_cast<std::size_t>(shown_.columns));
    }
    std::span<const CellLook> wanted_row(int row) const {
        return wanted_.subspan(static_cast<std::size_t>(row) * shown_.columns,
                               static_cast<std::size_t>(shown_.columns));
    }

    // Some row that is not right where it is would be right `lines` further down the old screen.
    bool worth_trying(int lines) const {
        // The bounds keep both row and row + lines on the screen: of 25 rows, lines = 3 allows
        // rows 0 to 21 and lines = -3 allows rows 3 to 24.
        for (int row = std::max(0, -lines); row < std::min(rows_, rows_ - lines); ++row) {
            // Hashes only select shifts; a chance match here costs time but no wrong move, since
            // try_lines compares the cells themselves.
            if (wanted_hash_[row] != shown_hash_[row] &&
                wanted_hash_[row] == shown_hash_[row + lines])
                return true;
        }
        return false;
    }

    // Every band of new rows [first, last] that could come from `lines` rows further down.
    void try_lines(int lines) {
        const int first_row = std::max(0, -lines);
        const int last_row = std::min(rows_, rows_ - lines) - 1;
        // gain_sum[i]: cells saved by rows first_row .. first_row + i - 1 if they are moved.
        std::vector<int> gain_sum(1, 0);
        for (int row = first_row; row <= last_row; ++row) {
            const int moved = cells_to_draw(shown_row(row + lines), wanted_row(row));
            // Negative where the row is nearer to right in its present place. The running sums
            // give any band's gain by one subtraction.
            gain_sum.push_back(gain_sum.back() + in_place_[row] - moved);
        }
        const int shift = std::abs(lines);
        for (int first = first_row; first <= last_row; ++first) {
            for (int last = first; last <= last_row; ++last) {
                // The rows the move uncovers have to be drawn whole.
                const int uncovered_first = lines > 0 ? last + 1 : first - shift;
                // Uncovering a row loses the cells already right in it. If 20 rows save 40 cells
                // each and the one uncovered row of 80 had 75 to draw anyway, the saving is 800 -
                // (3 + 5) = 792.
                int loss = kMoveCostInCells;
                for (int row = uncovered_first; row < uncovered_first + shift; ++row)
                    loss += shown_.columns - in_place_[row];
                const int saving =
                    gain_sum[last - first_row + 1] - gain_sum[first - first_row] - loss;
                // best_saving_ starts at 0, so a move that merely breaks even is not taken, and a
                // tie keeps the move found first.
                if (saving > best_saving_) {
                    best_saving_ = saving;
                    // The scroll region spans the band and the rows uncovered: new rows 5 to 10
                    // give region 5 to 13 for lines = 3, but 2 to 10 for lines = -3.
                    best_ = lines > 0 ? RowMove{first, last + shift, lines}
                                      : RowMove{first - shift, last, lines};
                }
            }
        }
    }

    const ScreenLooks& shown_;
    std::span<const CellLook> wanted_;
    int rows_;
    std::vector<std::uint64_t> shown_hash_;
    std::vector<std::uint64_t> wanted_hash_;
    std::vector<int> in_place_;
    int best_saving_ = 0;
    std::optional<RowMove> best_;
};

}  // namespace

std::optional<RowMove> best_row_move(const ScreenLooks& shown, std::span<const CellLook> wanted) {
    return MoveSearch(shown, wanted).run();
}

void apply_row_move(const RowMove& move, ScreenLooks& shown, const CellLook& uncovered) {
    const auto row_start = [&](int row) {
        return shown.cells.begin() + static_cast<std::ptrdiff_t>(row) * shown.columns;
    };
    // Source and target overlap when the band is taller than the shift, so the copy runs from the
    // end the rows move towards; the other direction would overwrite rows not yet copied.
    const int shift = std::abs(move.lines);
    if (move.lines > 0) {
        std::copy(row_start(move.top + shift), row_start(move.bottom + 1), row_start(move.top));
    } else {
        std::copy_backward(row_start(move.top), row_start(move.bottom + 1 - shift),
                           row_start(move.bottom + 1));
    }
    const auto [first, last] = uncovered_rows(move);
    std::fill(row_start(first), row_start(last + 1), uncovered);
}

std::pair<int, int> uncovered_rows(const RowMove& move) {
    // Region 2 to 13 uncovers rows 11 to 13 when it scrolls up by 3, and rows 2 to 4 when it
    // scrolls down by 3.
    const int shift = std::abs(move.lines);
    if (move.lines > 0) return {move.bottom + 1 - shift, move.bottom};
    return {move.top, move.top + shift - 1};
}

std::string row_move_bytes(const RowMove& move) {
    std::string out(kCsi);
    // The terminal counts rows from 1, so rows 0 to 24 are sent as 1;25.
    out += std::to_string(move.top + 1) + ';' + std::to_string(move.bottom + 1);
    out += kScrollRegionFinal;
    out += csi_counted(std::abs(move.lines), move.lines > 0 ? kScrollUpFinal : kScrollDownFinal);
    out += kWholeScrollRegion;
    return out;
}

}  // namespace glyphora
