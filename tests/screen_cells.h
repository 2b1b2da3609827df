/*
 * Holds one screen as glyph and attribute bytes, laid out as in display memory, so that an
 * expected screen can be compared with a real one. A test builds the expected screen with blank,
 * box and text, takes the real one with of, and calls difference_from on the real one. The result
 * names the first differing cell, which says more than a failed comparison of arrays.
 */
#pragma once

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "core/display_memory.h"

namespace glyphora::testing {

// The 25 screen lines, cell by cell, as a test expects or finds them. Rows and columns 1-based.
class ScreenCells {
  public:
    // Copies the bytes, so later drawing does not change a screen already taken.
    static ScreenCells of(const DisplayMemory& memory) {
        ScreenCells screen;
        for (int i = 0; i < kScreenBytes; ++i) screen.bytes_[i] = memory.byte(i);
        return screen;
    }
    static ScreenCells blank(int attribute) {
        ScreenCells screen;
        for (int row = 1; row <= kScreenLines; ++row)
            for (int column = 1; column <= kColumns; ++column)
                screen.put(row, column, ' ', attribute);
        return screen;
    }

    // Does no range check. Row 2, column 3 becomes x 2, y 1, at bytes 164 and 165.
    void put(int row, int column, int character, int attribute) {
        const int offset = DisplayMemory::offset_of(column - 1, row - 1);
        bytes_[offset] = static_cast<std::uint8_t>(character);
        bytes_[offset + 1] = static_cast<std::uint8_t>(attribute);
    }
    // Does not wrap or clip at the right edge: text past column 80 goes on in the next row.
    void text(int row, int column, std::string_view text, int attribute) {
        for (char c : text) put(row, column++, static_cast<unsigned char>(c), attribute);
    }
    // Fills the inside with spaces, so draw the box before the text in it. Both sizes include the
    // border: a box at 5, 5 of 62 by 14 ends at column 66, row 18.
    void box(int row, int column, int width, int height) {
        for (int r = row; r < row + height; ++r) {
            for (int c = column; c < column + width; ++c) {
                const bool top = r == row, bottom = r == row + height - 1;
                const bool left = c == column, right = c == column + width - 1;
                int character = ' ';
                if (top || bottom)
                    character = 196;
                else if (left || right)
                    character = 179;
                // Corners are also edge cells, so these tests come last and replace the 196 chosen
                // above.
                if (top && left) character = 218;
                if (top && right) character = 191;
                if (bottom && left) character = 192;
                if (bottom && right) character = 217;
                put(r, c, character, 0x0F);
            }
        }
    }

    // Empty when rows first_row-last_row are equal, else where the first cell differs.
    std::string difference_from(const ScreenCells& other, int first_row = 1,
                                int last_row = kScreenLines) const {
        // Steps by cell over whole rows, last_row included. Byte 164 is reported as row 164 / 160
        // + 1 = 2, column 4 / 2 + 1 = 3.
        for (int i = (first_row - 1) * kLineBytes; i < last_row * kLineBytes; i += 2) {
            if (bytes_[i] == other.bytes_[i] && bytes_[i + 1] == other.bytes_[i + 1]) continue;
            std::ostringstream out;
            // This screen is reported as found and other as expected. int{} makes the stream print
            // numbers instead of characters.
            out << "row " << i / kLineBytes + 1 << " column " << i % kLineBytes / 2 + 1
                << ": character " << int{bytes_[i]} << " attribute " << int{bytes_[i + 1]}
                << ", expected character " << int{other.bytes_[i]} << " attribute "
                << int{other.bytes_[i + 1]};
            return out.str();
        }
        return {};
    }

  private:
    std::array<std::uint8_t, kScreenBytes> bytes_{};
};

}  // namespace glyphora::testing
