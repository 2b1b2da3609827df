/*
 * Keeps the cursor and colours of a text screen and writes characters into display memory with
 * them. All text goes through put_character, which wraps at the right edge, and line_end, which
 * scrolls once the scroll area is full. The column may stand one past the edge between calls, so a
 * row filled to its end does not scroll until more output comes.
 */
#include "core/console.h"

#include <string>

#include "core/attribute.h"
#include "core/failure.h"

namespace glyphora {

namespace {
constexpr int kModeSwitchAttribute = 7;  // grey on black, the start colours
}  // namespace

// Like the PC's mode switch, which blanks all of the adapter's memory in grey on black.
void Console::set_text_mode() {
    memory_.fill_cells(0, ' ', kModeSwitchAttribute);
    row_ = 1;
    column_ = 1;
    cursor_visible_ = true;
    foreground_ = 7;
    background_ = 0;
    border_ = 0;
}

void Console::set_cursor(std::optional<int> row, std::optional<int> column,
                         std::optional<bool> visible) {
    // Both values are checked before either is stored, so a failed call leaves the cursor where it
    // was.
    if (row && (*row < 1 || *row > kRows)) throw Failure(failure_code::kIllegalFunctionCall);
    if (column && (*column < 1 || *column > kColumns))
        throw Failure(failure_code::kIllegalFunctionCall);
    if (row) row_ = *row;
    if (column) column_ = *column;
    if (visible) cursor_visible_ = *visible;
}

void Console::set_colours(int foreground, std::optional<int> background,
                          std::optional<int> border) {
    const auto out_of_range = [](int value, int high) { return value < 0 || value > high; };
    // Foregrounds 16-31 are colours 0-15 with blink. As with the cursor, nothing changes unless
    // every value is in range.
    if (out_of_range(foreground, 31) || (background && out_of_range(*background, 15)) ||
        (border && out_of_range(*border, 15)))
        throw Failure(failure_code::kIllegalFunctionCall);
    foreground_ = foreground;
    if (background) background_ = *background;
    if (border) border_ = *border;
}

std::uint8_t Console::attribute() const {
    // Foreground 20 on background 1 gives 0x94: colour 4, background 1 and the blink bit. Of the
    // background only the low three bits count.
    return Attribute::of(foreground_, background_, foreground_ >= 16).byte;
}

void Console::write_text(std::string_view text) {
    const int space_left = kColumns - column_ + 1;
    // A text that does not fit in the rest of the row moves to a new one as a whole: at column 75
    // six characters still fit, seven do not. In column 1 a new line would gain nothing, so longer
    // text simply wraps.
    if (static_cast<int>(text.size()) > space_left && column_ != 1) line_end();
    for (char c : text) put_character(static_cast<std::uint8_t>(c));
}

void Console::write_line(std::string_view text) {
    write_text(text);
    line_end();
}

void Console::write_number(int number, bool end_line) {
    write_text(number_text(number));
    if (end_line) line_end();
}

void Console::put_character(std::uint8_t character) {
    if (column_ > kColumns) line_end();
    memory_.put_cell(column_ - 1, row_ - 1, character, attribute());
    ++column_;
    // The cursor may stand behind column 80 until the next character or line end.
}

void Console::line_end() {
    column_ = 1;
    // A line end on row 25 also scrolls and puts the cursor on row 24, so output there does not
    // run off the screen.
    if (row_ >= kScrollRows) {
        scroll_up();
        row_ = kScrollRows;
    } else {
        ++row_;
    }
}

void Console::scroll_up() {
    auto bytes = memory_.bytes();
    // Rows 2-24 move up by one. The ranges overlap, which std::copy permits as the destination
    // starts before the source.
    std::copy(bytes.begin() + kLineBytes, bytes.begin() + kScrollRows * kLineBytes, bytes.begin());
    // The freed row takes the current colours, not those of the row above.
    for (int x = 0; x < kColumns; ++x) memory_.put_cell(x, kScrollRows - 1, ' ', attribute());
}

void Console::clear_screen() {
    // Row 25 is cleared too, although scrolling leaves it alone.
    for (int line = 0; line < kRows; ++line)
        for (int x = 0; x < kColumns; ++x) memory_.put_cell(x, line, ' ', attribute());
    row_ = 1;
    column_ = 1;
}

int Console::screen_char(int row, int column) const {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) return ' ';
    return memory_.read_char(column - 1, row - 1);
}

std::string number_text(int number) {
    std::string text = number < 0 ? "-" : " ";
    // Widened before the sign change: where long is wider than int, the lowest int can be negated
    // too. 5 gives " 5 " and -5 gives "-5 ".
    text += std::to_string(number < 0 ? -static_cast<long>(number) : number);
    text += ' ';
    return text;
}

}  // namespace glyphora
