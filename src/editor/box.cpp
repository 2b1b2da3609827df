/*
 * Draws a single-line frame row by row in the console. A helper builds each row as one string from
 * a left character, a repeated inside character and a right character, so the middle rows also
 * blank what was under them. The starting column is read once and set again before each later row,
 * while the console's own row is kept.
 */
#include <algorithm>
#include <string>

#include "core/console.h"
#include "editor/dialogs.h"

namespace glyphora {

namespace {
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kBottomLeft = static_cast<char>(192);
constexpr char kBottomRight = static_cast<char>(217);
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kVertical = static_cast<char>(179);
constexpr int kBoxColour = 0x0F;

std::string box_row(char left, char inside, char right, int width) {
    std::string row(1, left);
    row.append(static_cast<std::size_t>(std::max(0, width - 2)), inside);
    row.push_back(right);
    return row;
}
}  // namespace

void draw_box(Console& console, int width, int height) {
    console.set_colours(kBoxColour, 0);
    const int left_column = console.cursor_column();
    console.write_line(box_row(kTopLeft, kHorizontal, kTopRight, width));
    // Rows 1 and height are the two edges, so a height of 5 gives three middle rows: 2, 3 and 4.
    for (int row = 2; row < height; ++row) {
        console.set_cursor(std::nullopt, left_column);
        console.write_line(box_row(kVertical, ' ', kVertical, width));
    }
    console.set_cursor(std::nullopt, left_column);
    // write_text, not write_line, so that the cursor stays right after the last corner.
    console.write_text(box_row(kBottomLeft, kHorizontal, kBottomRight, width));
}

}  // namespace glyphora
