#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/display_memory.h"

namespace glyphora {

// The 80 x 25 text console over display memory lines 0-24. Rows and columns are 1-based.
// Texts are code page 437 bytes.
class Console {
  public:
    static constexpr int kRows = kScreenLines;
    static constexpr int kColumns = glyphora::kColumns;
    static constexpr int kScrollRows =
        kRows - 1;  // line ends scroll rows 1-24; row 25 never scrolls

    explicit Console(DisplayMemory& memory) : memory_(memory) {}

    void set_text_mode();

    // Out-of-range values fail with code 5. Omitted values keep theirs.
    void set_cursor(std::optional<int> row, std::optional<int> column,
                    std::optional<bool> visible = std::nullopt);
    void set_colours(int foreground, std::optional<int> background = std::nullopt,
                     std::optional<int> border = std::nullopt);

    void write_text(std::string_view text);
    void write_line(std::string_view text = {});
    void write_number(int number, bool line_end);
    void line_end();
    void clear_screen();

    int screen_char(int row, int column) const;
    int cursor_column() const { return column_ > kColumns ? kColumns : column_; }
    int cursor_row() const { return row_; }
    // After a character in column 80 the cursor stands behind the row until the next output.
    bool behind_row() const { return column_ > kColumns; }
    bool cursor_visible() const { return cursor_visible_; }
    std::uint8_t attribute() const;
    int border() const { return border_; }

  private:
    void put_character(std::uint8_t character);
    void scroll_up();

    DisplayMemory& memory_;
    int row_ = 1;
    int column_ = 1;
    bool cursor_visible_ = true;
    int foreground_ = 7;
    int background_ = 0;
    int border_ = 0;
};

// The console's number form: a blank or "-", the digits, one blank.
std::string number_text(int number);

}  // namespace glyphora
