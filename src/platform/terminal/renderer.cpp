#include "platform/terminal/renderer.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/attribute.h"
#include "core/cp437.h"
#include "platform/terminal/drawing_order.h"
#include "platform/terminal/terminal_sequences.h"

namespace glyphora {

namespace {

constexpr std::string_view kEnlargeRequest = "Please make the terminal at least 80 x 25.";
constexpr int kMostMoves = 4;  // moves per frame; more would hardly pay
constexpr int kFewestCellsForAMove = 8;
// A frame up to this size reaches the terminal in one write and is drawn from one read (xterm
// reads 4096 bytes at a time): it cannot be seen half done, and a synchronized update around it
// would cost more than the frame.
constexpr std::size_t kLargestUnwrapped = 1024;
// Blanks side by side are erased (ECH, or EL to the end of the line) rather than written from
// these many on: an erase and the move past it cost about 9 bytes, an erase to the line's end 3.
constexpr std::size_t kShortestErasedRun = 10;
constexpr std::size_t kShortestErasedLineEnd = 4;

// The index of a cell on the 80 x 25 screen, -1 for none.
int cell_index(const std::optional<CellPosition>& at) {
    if (!at || at->row < 0 || at->row >= kScreenLines || at->column < 0 || at->column >= kColumns)
        return -1;
    return at->row * kColumns + at->column;
}

}  // namespace

void Renderer::set_output(ColourMode mode, bool synchronized) {
    mode_ = mode;
    synchronized_ = synchronized;
    pen_ = Pen(mode_, columns_);
    invalidate();
}

void Renderer::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    pen_ = Pen(mode_, columns);
    request_shown_ = false;
    invalidate();
}

void Renderer::invalidate() {
    shadow_valid_ = false;
    cursor_shown_.reset();
    pen_.forget();
}

std::string Renderer::render(const ScreenFrame& frame, bool blink_on) {
    std::string out;
    if (columns_ < kColumns || rows_ < kScreenLines) {
        blinking_ = false;
        render_request(out);
        return out;
    }
    const Picture picture = compose(frame, blink_on);
    if (!frame.cursor && cursor_shown_ != false) {  // hidden before the drawing, not after it
        out += kHideCursor;
        cursor_shown_ = false;
    }
    bool whole_screen = !shadow_valid_;  // rows moved or the screen cleared
    bool cleared = !shadow_valid_;
    if (!shadow_valid_) {
        out += kSgrReset;  // attributes set before are not known
        pen_.forget();
        clear(picture, out);
    } else {
        // A move cannot save more cells than have changed.
        int changed = cells_changed(picture);
        if (changed > kFewestCellsForAMove && move_rows(picture, out)) {
            whole_screen = true;
            changed = cells_changed(picture);
        }
        if (changed > kCells / 2) {
            whole_screen = true;
            cleared = true;
            clear(picture, out);
        }
    }
    write_cells(picture, cleared, out);
    place_cursor(frame.cursor, out);
    if (synchronized_ && (whole_screen || out.size() > kLargestUnwrapped))
        out = std::string(kBeginSynchronizedFrame) + out + std::string(kEndSynchronizedFrame);
    return out;
}

bool Renderer::move_rows(const Picture& picture, std::string& out) {
    ScreenLooks shown{shadow_, kColumns};
    int moves = 0;
    for (; moves < kMostMoves; ++moves) {
        const std::optional<RowMove> move = best_row_move(shown, picture);
        if (!move) break;
        CellLook uncovered = CellLook::unknown();
        if (columns_ > kColumns) {
            if (moves == 0) {  // rows come in beside the screen too
                out += kSgrReset;
                pen_.forget();
            }
        } else {
            // The terminal fills the rows it uncovers with the background set, as it clears: the
            // one most of their blanks want, so that those are drawn already.
            const std::uint8_t background = uncovered_background(*move, picture);
            pen_.set_background(background, out);
            uncovered = CellLook{' ', CellLook::kAnyForeground, background};
        }
        out += row_move_bytes(*move);
        apply_row_move(*move, shown, uncovered);
        pen_.forget_cursor();
    }
    return moves > 0;
}

std::uint8_t Renderer::uncovered_background(const RowMove& move, const Picture& picture) const {
    const auto [first, last] = uncovered_rows(move);
    std::array<int, 8> blanks{};
    for (int index = first * kColumns; index < (last + 1) * kColumns; ++index) {
        if (picture[index].character == ' ') ++blanks[picture[index].background & 7];
    }
    const int kept = pen_.background();  // a tie keeps the colour set, which costs nothing
    int best = kept >= 0 && kept < 8 ? kept : 0;
    for (int colour = 0; colour < 8; ++colour) {
        if (blanks[colour] > blanks[best]) best = colour;
    }
    return static_cast<std::uint8_t>(best);
}

int Renderer::cells_changed(const Picture& picture) const {
    int changed = 0;
    for (int index = 0; index < kCells; ++index)
        changed += shows(shadow_[index], picture[index]) ? 0 : 1;
    return changed;
}

// Clears to the background most blanks of the picture have; those are then drawn already. In a
// larger terminal the rest of it keeps the terminal's own background, and every cell is drawn.
void Renderer::clear(const Picture& picture, std::string& out) {
    if (columns_ > kColumns || rows_ > kScreenLines) {
        out += joined<kSgrReset, kClearScreen>;
        pen_.forget();
        shadow_.fill(CellLook::unknown());
        shadow_valid_ = true;
        return;
    }
    std::array<int, 8> blanks{};
    for (const CellLook& cell : picture) {
        if (is_blank_glyph(cell.character)) ++blanks[cell.background & 7];
    }
    const auto background =
        static_cast<std::uint8_t>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
    pen_.clear(background, out);
    shadow_.fill(CellLook{' ', CellLook::kAnyForeground, background});
    shadow_valid_ = true;
}

Renderer::Picture Renderer::compose(const ScreenFrame& frame, bool blink_on) {
    Picture picture;
    blinking_ = false;
    const int pointer_index = cell_index(frame.pointer);
    // Terminals draw the cursor in its cell's foreground, so that blank keeps its own.
    const int cursor_index = cell_index(frame.cursor);
    for (int index = 0; index < kCells; ++index) {
        const std::uint8_t character = frame.cells[index * 2];
        Attribute attribute{frame.cells[index * 2 + 1]};
        if (index == pointer_index) attribute.byte ^= kPointerXor;
        CellLook& cell = picture[index];
        cell.character = character;
        cell.background = static_cast<std::uint8_t>(attribute.background());
        cell.foreground = static_cast<std::uint8_t>(attribute.foreground());
        if (is_blank_glyph(character)) {
            if (index != cursor_index) cell.foreground = CellLook::kAnyForeground;
        } else if (attribute.blinks() && cell.foreground != cell.background) {
            blinking_ = true;
            if (!blink_on) cell.foreground = cell.background;
        }
    }
    return picture;
}

void Renderer::render_request(std::string& out) {
    if (request_shown_) return;
    request_shown_ = true;
    invalidate();
    out += joined<kSgrReset, kClearScreen, kCursorHome, kHideCursor>;
    out += kEnlargeRequest.substr(0, static_cast<std::size_t>(std::max(columns_, 0)));
}

void Renderer::write_cells(const Picture& picture, bool redraw, std::string& out) {
    std::vector<PendingCell> changed;
    for (int index = 0; index < kCells; ++index) {
        if (shadow_valid_ && shows(shadow_[index], picture[index])) continue;
        changed.push_back({{index / kColumns, index % kColumns}, picture[index]});
        shadow_[index] = picture[index];
    }
    shadow_valid_ = true;
    const std::vector<std::size_t> order = drawing_order(pen_, changed, redraw);
    for (std::size_t next = 0; next < order.size();) {
        const PendingCell& cell = changed[order[next]];
        const std::size_t run = blank_run(changed, order, next);
        const bool to_line_end = columns_ == kColumns && cell.at.column + run == kColumns;
        if (run >= (to_line_end ? kShortestErasedLineEnd : kShortestErasedRun)) {
            pen_.erase(cell.at, static_cast<int>(run), cell.look.background, to_line_end, out);
            next += run;
        } else {
            write_over_gap(cell.at, out);
            pen_.draw(cell.at, cell.look, out);
            ++next;
        }
    }
}

// A few cells shown already between the cursor and `at`, in the colours set, are written again
// where their glyphs cost less than the move over them ("a b" rather than "a CSI C b").
void Renderer::write_over_gap(CellPosition at, std::string& out) {
    const std::optional<CellPosition> cursor = pen_.cursor();
    if (!cursor || cursor->row != at.row || cursor->column >= at.column) return;
    const std::size_t move = cursor_move(cursor, at).size();
    std::string glyphs;
    for (int column = cursor->column; column < at.column; ++column) {
        const CellLook& shown = shadow_[at.row * kColumns + column];
        if (!pen_.draws_as_set(shown)) return;
        append_utf8(glyphs, cp437_to_unicode(shown.character));
        if (glyphs.size() >= move) return;
    }
    for (int column = cursor->column; column < at.column; ++column)
        pen_.draw({at.row, column}, shadow_[at.row * kColumns + column], out);
}

// How many cells from order[from] on are blanks of one background side by side in one row
// (the blank under the cursor, which wants its foreground, is none of them).
std::size_t Renderer::blank_run(std::span<const PendingCell> cells,
                                std::span<const std::size_t> order, std::size_t from) {
    const auto erasable = [](const CellLook& look) {
        return look.character == ' ' && look.foreground == CellLook::kAnyForeground;
    };
    const PendingCell& first = cells[order[from]];
    if (!erasable(first.look)) return 0;
    std::size_t run = 1;
    while (from + run < order.size()) {
        const PendingCell& cell = cells[order[from + run]];
        if (cell.at.row != first.at.row ||
            cell.at.column != first.at.column + static_cast<int>(run) || !erasable(cell.look) ||
            cell.look.background != first.look.background)
            break;
        ++run;
    }
    return run;
}

void Renderer::place_cursor(const std::optional<CellPosition>& cursor, std::string& out) {
    if (cursor) pen_.move_to(*cursor, out);
    const bool visible = cursor.has_value();
    if (cursor_shown_ != visible) out += visible ? kShowCursor : kHideCursor;
    cursor_shown_ = visible;
}

}  // namespace glyphora
