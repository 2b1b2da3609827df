#include "codecs/scene_ansi.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "codecs/sgr_change.h"
#include "core/control_sequences.h"
#include "core/cp437.h"

namespace glyphora {

namespace {

constexpr std::uint8_t kResetPen = 0x07;  // the pen every reader starts with and resets to
constexpr std::uint8_t kForegroundBits = 0x0F;
constexpr std::uint8_t kBackgroundAndBlinkBits = 0xF0;
constexpr std::size_t kLineEndBytes = 2;  // CR LF
constexpr int kNoAttribute = -1;

// A space in every font (glyph 0 is written as one). Not 255, nor a full block's background:
// the Amiga fonts of the scene draw them otherwise.
bool is_space(std::uint8_t glyph) {
    return glyph == 0 || glyph == ' ';
}

// The attribute bits a cell does not show: a space's foreground.
std::uint8_t hidden_bits(std::uint8_t glyph) {
    return is_space(glyph) ? kForegroundBits : 0;
}

// A space on black: what every reader shows where nothing was written.
bool unwritten_look(std::uint8_t glyph, std::uint8_t attribute) {
    return is_space(glyph) && (attribute & kBackgroundAndBlinkBits) == 0;
}

bool carried(std::uint8_t glyph) {
    return glyph != 9 && glyph != 10 && glyph != 13 && glyph != 26 && glyph != 27;
}

// The byte written for a glyph: itself, or what looks nearest where ANSI cannot carry it.
std::uint8_t written_glyph(std::uint8_t glyph) {
    switch (glyph) {
        case 0:
            return ' ';
        case 9:  // white circle
            return 'o';
        case 10:         // inverse white circle
            return 254;  // black square
        case 13:         // eighth note
            return 14;   // beamed eighth notes
        case 26:         // right arrow
            return 16;   // right-pointing triangle
        case 27:         // left arrow
            return 17;   // left-pointing triangle
        default:
            return glyph;
    }
}

std::size_t cursor_forward_size(int count) {
    return csi_with_count(count, 'C').size();
}

enum class Step : std::uint8_t { kCell, kRun, kRowEnd };

// One step of a row: a cell to write, a run of unwritten-looking cells followed by one to
// write, or the end of a row shorter than the wrap.
struct Token {
    Step step;
    int x;
    int count;
};

// How a token is written: its cells in the entry's pen, skipped by a cursor move (a run),
// or CR LF (a row end).
enum class Way : std::uint8_t { kInPen, kSkipped };

struct Entry {
    std::size_t cost;
    std::uint32_t previous;  // index of the entry before, in the previous layer
    std::uint8_t pen;
    Way way;
};

class Writer {
  public:
    Writer(const CellGrid& grid, int wrap_width) : grid_(grid), wrap_width_(wrap_width) {}

    SceneAnsi write() {
        if (grid_.columns > 0) {
            for (int y = 0; y < grid_.rows; ++y) write_row(y);
        }
        append_sgr_change(result_.bytes, pen_, kResetPen);
        return std::move(result_);
    }

  private:
    std::uint8_t glyph(int x, int y) const { return grid_.glyph(x, y); }
    std::uint8_t attribute(int x, int y) const { return grid_.attribute(x, y); }

    // The attribute of the first cell at or after x in row y that shows all its bits.
    int next_fixed(int x, int y) const {
        for (; x < grid_.columns; ++x)
            if (hidden_bits(glyph(x, y)) == 0) return attribute(x, y);
        return kNoAttribute;
    }

    void write_row(int y);
    void tokenize(int y, int end, bool forced);
    void add_layer(const Token& token, int y);
    void add_pens(std::uint8_t shown, std::uint8_t hidden, int hint, std::size_t cells);
    void emit(const Token& token, const Entry& entry, int y);
    void emit_cells(int x, int count, int y);

    const CellGrid& grid_;
    int wrap_width_;
    std::uint8_t pen_ = kResetPen;
    SceneAnsi result_;
    std::vector<Token> tokens_;
    std::vector<Entry> entries_;
    std::vector<std::size_t> layers_;  // layer k is entries_[layers_[k], layers_[k + 1])
    std::vector<int> next_fixed_;      // per column of the row: next_fixed(x + 1)
};

void Writer::write_row(int y) {
    int end = grid_.columns;
    while (end > 0 && unwritten_look(glyph(end - 1, y), attribute(end - 1, y))) --end;
    const bool last_row = y + 1 == grid_.rows;
    const bool forced = last_row && end == 0;  // readers count the rows that hold a cell
    if (forced) end = 1;

    next_fixed_.assign(static_cast<std::size_t>(grid_.columns) + 1, kNoAttribute);
    for (int x = grid_.columns - 1; x >= 0; --x) {
        const auto at = static_cast<std::size_t>(x);
        next_fixed_[at] = hidden_bits(glyph(x, y)) == 0 ? attribute(x, y) : next_fixed_[at + 1];
    }
    tokenize(y, end, forced);
    if (!last_row && end < wrap_width_)
        tokens_.push_back({Step::kRowEnd, end, grid_.columns - end});

    entries_.clear();
    layers_.clear();
    layers_.push_back(0);
    entries_.push_back({0, 0, pen_, Way::kInPen});
    for (const Token& token : tokens_) {
        layers_.push_back(entries_.size());
        add_layer(token, y);
    }
    layers_.push_back(entries_.size());

    // The cheapest way through the row, counting what the next SGR will cost.
    const int ahead = last_row ? kResetPen : next_fixed(0, y + 1);
    const std::size_t last_layer = layers_[layers_.size() - 2];
    std::size_t chosen = last_layer;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = last_layer; i < entries_.size(); ++i) {
        const std::size_t cost =
            entries_[i].cost +
            (ahead == kNoAttribute
                 ? 0
                 : sgr_change_size(entries_[i].pen, static_cast<std::uint8_t>(ahead)));
        if (cost < best) {
            best = cost;
            chosen = i;
        }
    }
    std::vector<std::size_t> path(tokens_.size());
    for (std::size_t k = tokens_.size(); k > 0; --k) {
        path[k - 1] = chosen;
        chosen = layers_[k - 1] + entries_[chosen].previous;
    }
    for (std::size_t k = 0; k < tokens_.size(); ++k) emit(tokens_[k], entries_[path[k]], y);
}

void Writer::tokenize(int y, int end, bool forced) {
    tokens_.clear();
    int x = 0;
    while (x < end) {
        if (!(forced && x == 0) && unwritten_look(glyph(x, y), attribute(x, y))) {
            int run_end = x;
            while (unwritten_look(glyph(run_end, y), attribute(run_end, y))) ++run_end;
            tokens_.push_back({Step::kRun, x, run_end - x});
            x = run_end;
        } else {
            tokens_.push_back({Step::kCell, x, 1});
            ++x;
        }
    }
}

// Entries in pens that show `shown` and take the hidden bits from a pen before, from the
// reset pen or from the next fixed attribute `hint`, each the cheapest from the layer before.
void Writer::add_pens(std::uint8_t shown, std::uint8_t hidden, int hint, std::size_t cells) {
    const std::size_t from = layers_[layers_.size() - 2];
    const std::size_t to = layers_.back();
    std::array<std::uint8_t, 64> pens{};
    std::size_t count = 0;
    const auto consider = [&](std::uint8_t source) {
        const auto pen = static_cast<std::uint8_t>((shown & ~hidden) | (source & hidden));
        if (std::find(pens.begin(), pens.begin() + static_cast<std::ptrdiff_t>(count), pen) ==
                pens.begin() + static_cast<std::ptrdiff_t>(count) &&
            count < pens.size())
            pens[count++] = pen;
    };
    consider(shown);
    if (hidden != 0) {
        consider(kResetPen);
        if (hint != kNoAttribute) consider(static_cast<std::uint8_t>(hint));
        for (std::size_t i = from; i < to; ++i) consider(entries_[i].pen);
    }
    for (std::size_t c = 0; c < count; ++c) {
        Entry best{std::numeric_limits<std::size_t>::max(), 0, pens[c], Way::kInPen};
        for (std::size_t i = from; i < to; ++i) {
            const std::size_t cost =
                entries_[i].cost + sgr_change_size(entries_[i].pen, pens[c]) + cells;
            if (cost < best.cost) {
                best.cost = cost;
                best.previous = static_cast<std::uint32_t>(i - from);
            }
        }
        entries_.push_back(best);
    }
}

void Writer::add_layer(const Token& token, int y) {
    const std::size_t from = layers_[layers_.size() - 2];
    const std::size_t to = layers_.back();
    const auto cells = static_cast<std::size_t>(token.count);
    if (token.step == Step::kCell) {
        const std::uint8_t cell_glyph = glyph(token.x, y);
        add_pens(attribute(token.x, y), hidden_bits(cell_glyph),
                 next_fixed_[static_cast<std::size_t>(token.x) + 1], cells);
        return;
    }
    // A run or a row end: kept in the pen before, or its blanks written on black.
    const std::size_t kept_cost =
        token.step == Step::kRun ? cursor_forward_size(token.count) : kLineEndBytes;
    for (std::size_t i = from; i < to; ++i)
        entries_.push_back({entries_[i].cost + kept_cost, static_cast<std::uint32_t>(i - from),
                            entries_[i].pen, Way::kSkipped});
    // Blanks up to the end of a row wrap there only where the row is as wide as the wrap.
    if (token.step == Step::kRowEnd && grid_.columns != wrap_width_) return;
    const int hint = token.step == Step::kRun
                         ? next_fixed_[static_cast<std::size_t>(token.x) + cells]
                         : next_fixed(0, y + 1);
    add_pens(0, kForegroundBits, hint, cells);
}

void Writer::emit_cells(int x, int count, int y) {
    for (int end = x + count; x < end; ++x) {
        const std::uint8_t cell_glyph = glyph(x, y);
        if (!carried(cell_glyph)) {
            if (result_.replaced_cells++ == 0) {
                result_.first_replaced_x = x;
                result_.first_replaced_y = y;
            }
        }
        result_.bytes.push_back(written_glyph(cell_glyph));
    }
}

void Writer::emit(const Token& token, const Entry& entry, int y) {
    FileBytes& out = result_.bytes;
    if (entry.way == Way::kSkipped) {
        if (token.step == Step::kRun)
            append(out, csi_with_count(token.count, 'C'));
        else
            append(out, "\r\n");
        return;
    }
    append_sgr_change(out, pen_, entry.pen);
    pen_ = entry.pen;
    emit_cells(token.x, token.count, y);
}

}  // namespace

SceneAnsi scene_ansi(const CellGrid& grid, int wrap_width) {
    return Writer(grid, wrap_width).write();
}

}  // namespace glyphora
