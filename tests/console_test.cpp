/*
 * Checks Console, which writes text and numbers into a DisplayMemory that the tests then read
 * back. Console counts rows and columns from 1, while the memory takes column before line and
 * counts both from 0, so the same cell has two addresses here. Each test builds its own memory and
 * console. The cases cover the attribute byte, the wrap at column 80, scrolling, range checks and
 * the two ways of blanking the screen.
 */
#include "core/console.h"

#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"

namespace glyphora {
namespace {

// Takes one-based console positions and lowers them by one for the memory. A cell that was never
// written comes back as character 0, not as a space, so it cannot match expected text by accident.
std::string row_text(const DisplayMemory& memory, int row, int first_column, int count) {
    std::string text;
    for (int c = first_column; c < first_column + count; ++c)
        text.push_back(static_cast<char>(memory.read_char(c - 1, row - 1)));
    return text;
}

TEST(Console, NumberForm) {
    // A space stands where the minus sign would, and one space follows the digits. The last two
    // cases are the ends of the 16-bit signed range.
    const struct {
        int number;
        const char* text;
    } cases[] = {{7, " 7 "}, {-12, "-12 "}, {0, " 0 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
    for (const auto& c : cases) EXPECT_EQ(number_text(c.number), c.text);
}

TEST(Console, WritesInTheCurrentAttribute) {
    DisplayMemory memory;
    Console console(memory);
    console.set_colours(17, 15);  // blinking blue on light grey: background keeps 3 bits
    console.set_cursor(3, 10);
    console.write_text("AB");
    EXPECT_EQ(memory.read_char(9, 2), 'A');
    // Foreground 17 is 16 + 1: the 16 becomes the blink bit 0x80 and the 1 stays as blue.
    // Background 15 loses its top bit and becomes 7, which gives 0x70. The whole byte is 0xF1.
    EXPECT_EQ(memory.read_attr(10, 2), 0x80 | 0x70 | 0x01);
    EXPECT_EQ(console.cursor_column(), 12);
}

TEST(Console, TextThatDoesNotFitStartsOnTheNextRow) {
    DisplayMemory memory;
    Console console(memory);
    const std::string twenty(20, 'x');
    // Columns 70 to 80 hold 11 characters, so a text of 20 moves to row 6 as a whole. The empty
    // cell at column 70 of row 5 shows that no part of it was written before the move.
    console.set_cursor(5, 70);
    console.write_text(twenty);
    EXPECT_EQ(console.cursor_row(), 6);
    EXPECT_EQ(row_text(memory, 6, 1, 20), twenty);
    EXPECT_EQ(memory.read_char(69, 4), 0);

    // 61 + 20 - 1 = 80, an exact fit. The cursor stays on row 8 behind the last column, and the
    // move to row 9 waits for the next write.
    console.set_cursor(8, 61);
    console.write_text(twenty);
    EXPECT_EQ(row_text(memory, 8, 61, 20), twenty);
    EXPECT_EQ(console.cursor_row(), 8);
    console.write_text("y");  // behind column 80: goes to the next row
    EXPECT_EQ(memory.read_char(0, 8), 'y');
}

TEST(Console, LinesAndNumbersEndWhereTheyShouldAndReadBack) {
    DisplayMemory memory;
    Console console(memory);
    console.set_cursor(2, 78);
    console.write_number(5, true);  // " 5 " fills columns 78-80, then the line end
    EXPECT_EQ(console.screen_char(2, 79), '5');
    // The number has filled the row up to column 80, yet the line end moves down one row only: the
    // waiting wrap and the line end do not add up to two.
    EXPECT_EQ(console.cursor_row(), 3);
    EXPECT_EQ(console.cursor_column(), 1);
    console.write_line("AB");
    EXPECT_EQ(console.screen_char(3, 2), 'B');
    EXPECT_EQ(console.cursor_row(), 4);
    console.write_number(-12, false);
    EXPECT_EQ(console.cursor_column(), 5);
    EXPECT_EQ(row_text(memory, 4, 1, 4), "-12 ");
    console.set_cursor(4, 77);
    console.write_number(300, false);  // " 300 " does not fit into columns 77-80: next row
    EXPECT_EQ(console.cursor_row(), 5);
    EXPECT_EQ(row_text(memory, 5, 1, 5), " 300 ");
    console.write_line();
    EXPECT_EQ(console.cursor_row(), 6);
    EXPECT_EQ(console.cursor_column(), 1);
    // 80 characters fill row 6 and the other 20 go to row 7, which leaves the cursor in column 21.
    const std::string long_text(100, 'L');  // from column 1: wraps without a line end first
    console.write_text(long_text);
    EXPECT_EQ(console.cursor_row(), 7);
    EXPECT_EQ(console.cursor_column(), 21);
}

TEST(Console, LineEndOnTheLastRowsScrollsRowsOneToTwentyFour) {
    for (int start_row : {24, 25}) {
        DisplayMemory memory;
        Console console(memory);
        // Marks the rows with 'A' for row 1 up to 'Y' for row 25, so that each row can be
        // recognised after the scroll. Writing on row 25 itself does not scroll.
        for (int row = 1; row <= 25; ++row) {
            console.set_cursor(row, 1);
            console.write_text(std::string(1, static_cast<char>('A' + row - 1)));
        }
        console.set_cursor(start_row, 5);
        console.line_end();
        // Both starts end on row 24, now blank: 'B' has moved up to row 1 and 'X' to row 23.
        EXPECT_EQ(console.cursor_row(), 24);
        EXPECT_EQ(console.cursor_column(), 1);
        EXPECT_EQ(memory.read_char(0, 0), 'B');
        EXPECT_EQ(memory.read_char(0, 22), 'X');
        EXPECT_EQ(memory.read_char(0, 23), ' ');
        EXPECT_EQ(memory.read_char(0, 24), 'Y');  // row 25 never scrolls
    }
}

TEST(Console, OutOfRangeValuesFailWithCodeFive) {
    DisplayMemory memory;
    Console console(memory);
    const auto expect_code_5 = [](auto&& call) {
        try {
            call();
            // Records a failure without ending the test, so the remaining calls are still tried.
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), 5);
        }
    };
    expect_code_5([&] { console.set_cursor(0, 1); });
    expect_code_5([&] { console.set_cursor(26, 1); });
    expect_code_5([&] { console.set_cursor(1, 81); });
    expect_code_5([&] { console.set_colours(32); });
    expect_code_5([&] { console.set_colours(7, 16); });
    expect_code_5([&] { console.set_colours(7, 0, -1); });
    // The highest values still accepted: row 25, column 80, foreground 31, and 15 for the other
    // two colours.
    EXPECT_NO_THROW(console.set_cursor(25, 80, false));
    EXPECT_NO_THROW(console.set_colours(31, 15, 15));
}

TEST(Console, TheModeSwitchBlanksAllOfDisplayMemoryAndResetsTheConsole) {
    DisplayMemory memory;
    // The last cell of the memory, far below the 25 visible rows. It shows that the mode switch
    // blanks to the very end and not just the screen.
    memory.put_cell(79, 199, 'Q', 0x4E);
    Console console(memory);
    console.set_colours(12, 1);
    console.set_cursor(9, 9, false);
    console.set_text_mode();
    for (int offset = 0; offset < kDisplayBytes; offset += 2) {
        // ASSERT stops at the first wrong cell, where EXPECT could report thousands.
        ASSERT_EQ(memory.byte(offset), ' ') << offset;
        ASSERT_EQ(memory.byte(offset + 1), 7) << offset;
    }
    EXPECT_EQ(console.attribute(), 7);
    EXPECT_EQ(console.cursor_row(), 1);
    EXPECT_EQ(console.cursor_column(), 1);
    EXPECT_TRUE(console.cursor_visible());
}

TEST(Console, ClearScreenBlanksAllRowsInTheCurrentAttribute) {
    DisplayMemory memory;
    memory.put_cell(0, 25, 'K', 1);  // below the screen: untouched
    Console console(memory);
    console.set_colours(14, 1);
    console.set_cursor(10, 10);
    console.clear_screen();
    for (int line = 0; line < 25; ++line) {
        ASSERT_EQ(memory.read_char(79, line), ' ');
        // Background 1 in the high half and foreground 14 in the low half give 0x1E.
        ASSERT_EQ(memory.read_attr(0, line), 0x1E);
    }
    EXPECT_EQ(memory.read_char(0, 25), 'K');
    EXPECT_EQ(console.cursor_row(), 1);
    EXPECT_EQ(console.cursor_column(), 1);
}

}  // namespace
}  // namespace glyphora
