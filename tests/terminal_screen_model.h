/*
 * Plays the terminal's part in tests: apply() walks through output bytes and keeps the resulting
 * grid of cells. Glyphs pass through decode_utf8 to put, and escape sequences through
 * control_sequence to csi, which moves the cursor, sets colours, erases or scrolls. Cursor,
 * colours, scroll region and the open update last from one apply() to the next, so output must be
 * applied in the order it was made. Sequences must be whole within one call, as no partial one is
 * kept. Errors are reported as test failures and reading goes on.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp437.h"
#include "support/colour_oracle.h"

namespace glyphora::testing {

// A strict model of the terminal the renderer draws on: it understands exactly the output the
// renderer may produce (UTF-8 glyphs, BS, CR, cursor moves, SGR colours, clear, cursor
// visibility, scroll region and scrolling, synchronized updates) and fails the test on any other
// byte, so a raw cell byte cannot slip through. Colours are kept as display colour numbers, -1 for
// the terminal's default.
class ScreenModel {
  public:
    // The defaults are a cell nobody has drawn on. Erasing also sets the foreground to -1 but
    // takes the current background.
    struct Cell {
        char32_t glyph = U' ';
        int foreground = -1;
        int background = -1;
    };

    ScreenModel(int columns = 80, int rows = 25)
        : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

    // Each branch moves `at` forward by at least one byte, so the loop ends even on broken input.
    void apply(std::string_view bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[at]);
            if (byte == 0x1B) {
                at = control_sequence(bytes, at);
            } else if (byte == '\b') {
                if (column_ > 0) --column_;
                ++at;
            } else if (byte == '\r') {
                column_ = 0;
                ++at;
            } else if (byte < 0x20 || byte == 0x7F) {
                ADD_FAILURE() << "raw control byte " << int{byte} << " at " << at;
                ++at;
            } else {
                put(decode_utf8(bytes, at));
            }
        }
    }

    // Cells are stored row after row, so at 100 columns cell(80, 1) is entry 180. The position is
    // not checked; the caller must stay inside the grid.
    const Cell& cell(int column, int row) const {
        return cells_[static_cast<std::size_t>(row * columns_ + column)];
    }
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    bool cursor_visible() const { return cursor_visible_; }
    std::u32string row_text(int row) const {
        std::u32string text;
        for (int column = 0; column < columns_; ++column) text += cell(column, row).glyph;
        return text;
    }

  private:
    // Takes 0 to 7; sgr has already subtracted 30, 40 or 90.
    static int display_colour(int ansi) { return testing::kAnsiIndex[ansi]; }

    // The match must be exact. The -2 returned on failure is neither a display colour nor the
    // default, so a later comparison with an expected colour fails too.
    static int palette_colour(int red, int green, int blue) {
        for (int colour = 0; colour < 16; ++colour)
            if (testing::kCgaPalette[colour] == testing::Rgb{red, green, blue}) return colour;
        ADD_FAILURE() << "colour outside the palette " << red << "," << green << "," << blue;
        return -2;
    }

    void put(char32_t glyph) {
        cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = {glyph, foreground_,
                                                                       background_};
        // The cursor stays in the last column, so another glyph there replaces the one just
        // written instead of going to the next row.
        if (column_ + 1 < columns_) ++column_;  // autowrap off
    }

    // Moves `at` past the glyph. On a broken sequence it stops at the byte that does not fit,
    // which apply() then reads afresh.
    static char32_t decode_utf8(std::string_view bytes, std::size_t& at) {
        const auto lead = static_cast<unsigned char>(bytes[at++]);
        if (lead < 0x80) return lead;
        // The lead byte tells how many bytes follow and, by the mask, which of its bits count. For
        // E2 96 88, two follow and the mask is 0x0F: 2, then 0x96, then 0x2588.
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        char32_t value = lead & (0x3F >> extra);
        for (int i = 0; i < extra; ++i) {
            if (at >= bytes.size() || (static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80) {
                ADD_FAILURE() << "broken UTF-8";
                return U'?';
            }
            value = (value << 6) | (static_cast<unsigned char>(bytes[at++]) & 0x3F);
        }
        return value;
    }

    // Returns the place after the sequence. After an ESC without a bracket only the ESC is
    // skipped, and what follows is read as ordinary text.
    std::size_t control_sequence(std::string_view bytes, std::size_t at) {
        if (at + 1 >= bytes.size() || bytes[at + 1] != '[') {
            ADD_FAILURE() << "ESC without CSI at " << at;
            return at + 1;
        }
        std::size_t end = at + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end >= bytes.size()) {
            ADD_FAILURE() << "unterminated CSI";
            return end;
        }
        // Passes on only what lies between the bracket and the final byte: ESC [ 5;12H gives
        // "5;12" and H.
        csi(bytes.substr(at + 2, end - at - 2), bytes[end]);
        return end + 1;
    }

    // A missing number is -1, which keeps it apart from a written 0: empty text gives {-1} and
    // "5;" gives {5, -1}. Only digits and semicolons are understood, so csi deals with its two
    // private modes before calling this.
    static std::vector<int> numbers(std::string_view text) {
        std::vector<int> out(1, -1);
        for (char c : text) {
            if (c == ';') {
                out.push_back(-1);
            } else {
                out.back() = (out.back() < 0 ? 0 : out.back() * 10) + (c - '0');
            }
        }
        return out;
    }

    void csi(std::string_view parameters, char final_byte) {
        if (parameters == "?25" && (final_byte == 'h' || final_byte == 'l')) {
            cursor_visible_ = final_byte == 'h';
            return;
        }
        if (parameters == "?2026" && (final_byte == 'h' || final_byte == 'l')) {
            // Opening requires that no update is open, and closing that one is.
            EXPECT_NE(in_update_, final_byte == 'h') << "synchronized update nested or unopened";
            in_update_ = final_byte == 'h';
            return;
        }
        const std::vector<int> n = numbers(parameters);
        // A missing or zero count means 1, as terminals treat it in cursor moves.
        const int count = n[0] < 1 ? 1 : n[0];
        // Cases that break have moved the cursor and go on to the bounds check below; those that
        // return leave it where it was.
        switch (final_byte) {
            case 'H':
                row_ = count - 1;
                // Positions are sent counting from 1 and kept from 0, so 5;12 becomes row 4,
                // column 11.
                column_ = (n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
                break;
            case 'A':
                row_ -= count;
                break;
            case 'B':
                row_ += count;
                break;
            case 'C':
                column_ += count;
                break;
            case 'D':
                column_ -= count;
                break;
            case 'G':
                column_ = count - 1;
                break;
            case 'X':  // ECH: blanks from the cursor on, in the current background
                for (int k = 0; k < count && column_ + k < columns_; ++k)
                    cells_[static_cast<std::size_t>(row_ * columns_ + column_ + k)] = {U' ', -1,
                                                                                       background_};
                return;
            case 'K':  // EL 0: blanks to the end of the line
                EXPECT_LT(n[0], 1);
                for (int k = column_; k < columns_; ++k)
                    cells_[static_cast<std::size_t>(row_ * columns_ + k)] = {U' ', -1, background_};
                return;
            case 'J':
                EXPECT_EQ(n[0], 2);
                for (auto& c : cells_) c = {U' ', -1, background_};
                return;
            case 'm':
                sgr(n);
                return;
            case 'r':
                // Both ends belong to the region: 9;25 becomes rows 8 to 24, and without numbers
                // it is the whole screen. A region needs at least two rows.
                region_top_ = n[0] < 1 ? 0 : n[0] - 1;
                region_bottom_ = (n.size() > 1 && n[1] > 0 ? n[1] : rows_) - 1;
                EXPECT_LT(region_top_, region_bottom_);
                EXPECT_LT(region_bottom_, rows_);
                // Setting the region also sends the cursor home, so output that follows must place
                // the cursor again before drawing.
                row_ = column_ = 0;
                break;
            case 'S':
            case 'T':
                EXPECT_EQ(n.size(), 1u);
                scroll(final_byte == 'S' ? count : -count);
                return;
            default:
                ADD_FAILURE() << "unexpected CSI final " << final_byte;
                return;
        }
        // A real terminal would quietly stop at the edge; here that is a failure. The clamping
        // afterwards keeps later writes inside cells_.
        if (row_ < 0 || row_ >= rows_ || column_ < 0 || column_ >= columns_) {
            ADD_FAILURE() << "cursor moved off the screen";
        }
        row_ = std::clamp(row_, 0, rows_ - 1);
        column_ = std::clamp(column_, 0, columns_ - 1);
    }

    // Rows of the scroll region up by `lines` (down when negative); blanks come in, in the
    // current background, as terminals with background colour erase do.
    void scroll(int lines) {
        const int height = region_bottom_ - region_top_ + 1;
        // A copy, since rows are overwritten while others still have to be read from them. Whole
        // rows of the terminal move, including columns beside the picture.
        std::vector<Cell> region(cells_.begin() + region_top_ * columns_,
                                 cells_.begin() + (region_bottom_ + 1) * columns_);
        for (int row = 0; row < height; ++row) {
            // In region 8 to 24 the height is 17; with lines = 1 the last row asks for 17, which
            // is outside, and becomes blank.
            const int from = row + lines;
            for (int column = 0; column < columns_; ++column) {
                cells_[static_cast<std::size_t>((region_top_ + row) * columns_ + column)] =
                    from >= 0 && from < height
                        ? region[static_cast<std::size_t>(from * columns_ + column)]
                        : Cell{U' ', -1, background_};
            }
        }
    }

  public:
    // Whether the scroll region is the whole screen and no synchronized update is open.
    bool settled() const { return region_top_ == 0 && region_bottom_ == rows_ - 1 && !in_update_; }

  private:
    // One sequence may carry several codes, applied from left to right, so a 0 at the front clears
    // the colours before new ones are set.
    void sgr(const std::vector<int>& n) {
        for (std::size_t i = 0; i < n.size(); ++i) {
            // A missing code counts as 0, so ESC [ m resets both colours.
            const int code = n[i] < 0 ? 0 : n[i];
            if (code == 0) {
                foreground_ = background_ = -1;
            } else if (code >= 30 && code <= 37) {
                foreground_ = display_colour(code - 30);
            } else if (code >= 90 && code <= 97) {
                // Bright foregrounds are display colours 8 to 15. Backgrounds have no such range
                // here, so a bright background code ends up as a failure.
                foreground_ = 8 + display_colour(code - 90);
            } else if (code >= 40 && code <= 47) {
                background_ = display_colour(code - 40);
            } else if ((code == 38 || code == 48) && i + 4 < n.size() && n[i + 1] == 2) {
                const int colour = palette_colour(n[i + 2], n[i + 3], n[i + 4]);
                (code == 38 ? foreground_ : background_) = colour;
                // Skips the 2 and the three channels; the loop's own step then passes the 38 or
                // 48.
                i += 4;
            } else {
                ADD_FAILURE() << "unexpected SGR " << code;
            }
        }
    }

    int columns_;
    int rows_;
    std::vector<Cell> cells_;
    int row_ = 0;
    int column_ = 0;
    int foreground_ = -1;
    int background_ = -1;
    bool cursor_visible_ = true;
    int region_top_ = 0;
    // Uses rows_, which must stay declared above it because members are initialised in the order
    // of declaration.
    int region_bottom_ = rows_ - 1;
    bool in_update_ = false;
};

}  // namespace glyphora::testing
