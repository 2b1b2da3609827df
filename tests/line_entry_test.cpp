/*
 * Types scripted lines into number_entry and text_entry and checks the returned value together
 * with the screen, then does the same for the mouse waits with scripted buttons. The script is
 * queued before the call under test, because that call consumes it while waiting. Rows and columns
 * of set_cursor and screen_text count from 1, those of attr_at from 0.
 */
#include "editor/line_entry.h"

#include <gtest/gtest.h>

#include "core/key.h"
#include "core/mouse.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using testing::Scenario;

// An empty line counts as 0, blanks around the number are ignored and fractions are rounded, so
// 2.6 gives 3. The accepted range ends at -32768 and 32767.
TEST(NumberEntry, AcceptsOneNumberPerLine) {
    const struct {
        const char* typed;
        int value;
    } cases[] = {{"12", 12}, {"", 0},          {"  -3  ", -3},     {"+7", 7},
                 {"2.6", 3}, {"32767", 32767}, {"-32768", -32768}, {"1E2", 100}};
    for (const auto& c : cases) {
        Scenario s;
        s.host.keys(c.typed).keys("\r");
        s.machine.console.set_cursor(9, 6);
        EXPECT_EQ(number_entry(s.machine, "FiRST:"), c.value) << c.typed;
        // The prompt starts in column 6, hence five blanks before it. Trailing blanks are cut
        // because screen_text does not return them: "  -3  " leaves "     FiRST:  -3".
        std::string echo = "     FiRST:" + std::string(c.typed);
        echo.erase(echo.find_last_not_of(' ') + 1);
        EXPECT_EQ(s.screen_text(9), echo) << c.typed;
        EXPECT_EQ(s.machine.console.cursor_row(), 10);
        EXPECT_EQ(s.machine.console.cursor_column(), 1);
    }
}

// Every refused line is followed by a valid 5, which answers the repeated prompt and lets the call
// return. 32767.5 is too large although its whole part fits.
TEST(NumberEntry, RefusesAndAsksAgainBelow) {
    const struct {
        const char* typed;
        bool overflow;
    } cases[] = {{"abc", false},  {"1 2", false},   {"1,2", false},  {"-", false},
                 {"40000", true}, {"-32769", true}, {"32768", true}, {"32767.5", true}};
    for (const auto& c : cases) {
        Scenario s;
        s.host.keys(c.typed).keys("\r").keys("5\r");
        s.machine.console.set_cursor(3, 1);
        s.machine.console.set_colours(14, 1);
        EXPECT_EQ(number_entry(s.machine, "N?"), 5) << c.typed;
        // The prompt stands in row 3. Without overflow the message is in row 4 and the new prompt
        // in row 5; the overflow line pushes both down by one.
        int row = 4;
        if (c.overflow) {
            // The character is built separately because the hex escape would otherwise swallow the
            // "b" and "e" that follow, both being hex digits.
            EXPECT_EQ(s.screen_text(row++), std::string(1, '\x9A') + "berlauf") << c.typed;
        }
        EXPECT_EQ(s.screen_text(row), "Korrigieren Sie die Eingabe") << c.typed;
        // Background 1 in the high four bits and foreground 14 in the low four give 0x1E.
        EXPECT_EQ(s.attr_at(0, row - 1), 0x1E) << "written in the current colours";
        EXPECT_EQ(s.screen_text(++row), "N?5") << c.typed;
    }
}

TEST(NumberEntry, ShowsTheCursorOnlyWhileWaiting) {
    Scenario s;
    s.machine.console.set_cursor(1, 1, false);
    bool visible_while_typing = false;
    // The callback runs between the "4" and Enter, while the entry is still waiting.
    s.host.key("4")
        .then([&](const Machine& m) { visible_while_typing = m.console.cursor_visible(); })
        .keys("\r");
    number_entry(s.machine, "");
    EXPECT_TRUE(visible_while_typing);
    EXPECT_FALSE(s.machine.console.cursor_visible());
}

TEST(NumberEntry, BackspaceRemovesTheLastCharacter) {
    Scenario s;
    s.host.keys("19").key(std::string(1, kBackspace)).keys("2\r");
    s.machine.console.set_cursor(2, 1);
    EXPECT_EQ(number_entry(s.machine, ">"), 12);
    EXPECT_EQ(s.screen_text(2), ">12");
}

// The prompt takes column 1, so 79 characters fill the row exactly and the 80th wraps to row 3.
TEST(TextEntry, BackspaceAtTheRowEndRemovesTheCharacterInColumnEighty) {
    const struct {
        int typed;          // characters typed after the one-character prompt
        const char* after;  // typed after one Backspace
        const char* row2;
        const char* row3;
    } cases[] = {
        {79, "B", "B", ""},   // the cursor stood behind column 80
        {80, "B", "A", "B"},  // the last character was wrapped to column 1 of row 3
        {80, "", "A", ""},
    };
    for (const auto& c : cases) {
        Scenario s;
        s.host.keys(std::string(static_cast<std::size_t>(c.typed), 'A'))
            .key(std::string(1, kBackspace))
            .keys(c.after)
            .keys("\r");
        s.machine.console.set_cursor(2, 1);
        const std::string text = text_entry(s.machine, ">");
        EXPECT_EQ(text, std::string(static_cast<std::size_t>(c.typed - 1), 'A') + c.after)
            << c.typed;
        const std::string row2 = s.screen_text(2);
        // A length of 80 proves that column 80 is not blank, as trailing blanks would be missing.
        ASSERT_EQ(row2.size(), 80u) << c.typed;
        EXPECT_EQ(row2.substr(0, 79), ">" + std::string(78, 'A')) << c.typed;
        EXPECT_EQ(row2.substr(79), c.row2) << c.typed;
        EXPECT_EQ(s.screen_text(3), c.row3) << c.typed;
    }
}

TEST(NumberEntry, AVeryLongLineIsRefusedWithoutHarm) {
    Scenario s;
    s.host.keys(std::string(2000, '9')).keys("\r").keys("1\r");
    s.machine.console.set_cursor(1, 1);
    // The second line is read as a plain 1, so nothing of the 2000 digits spills into it.
    EXPECT_EQ(number_entry(s.machine, ""), 1);
}

// Keys past the 255th character are dropped; Backspace makes room again.
TEST(TextEntry, TakesAtMost255Characters) {
    Scenario s;
    s.host.keys(std::string(255, 'A')).keys("BC").key(std::string(1, kBackspace)).keys("D\r");
    s.machine.console.set_cursor(1, 1);
    // "B" and "C" never entered the text, so Backspace removes the 255th "A" and "D" takes its
    // place.
    EXPECT_EQ(text_entry(s.machine, ""), std::string(254, 'A') + "D");
    // 255 characters fill three rows of 80 and leave 15 for row 4.
    EXPECT_EQ(s.screen_text(4), std::string(14, 'A') + "D");
}

// Quotes protect a comma, and a missing closing quote is accepted. A bare comma or text after the
// closing quote is refused.
TEST(TextEntry, TrimsQuotesAndRefusesASecondItem) {
    const struct {
        const char* typed;
        const char* text;
        bool refused;
    } cases[] = {{"  PIC  ", "PIC", false}, {"", "", false},   {"\"A, B\"", "A, B", false},
                 {"\"OPEN", "OPEN", false}, {"A,B", "", true}, {"\"A\" B", "", true}};
    for (const auto& c : cases) {
        Scenario s;
        s.host.keys(c.typed).keys("\r").keys("OK\r");
        s.machine.console.set_cursor(16, 7);
        const std::string result = text_entry(s.machine, "NAME OF PIC (.ANS) ");
        EXPECT_EQ(result, c.refused ? "OK" : c.text) << c.typed;
        if (c.refused) {
            EXPECT_EQ(s.screen_text(17), "Korrigieren Sie die Eingabe") << c.typed;
        }
    }
}

TEST(MouseWaits, EscapeEndsTheButtonWaitOtherKeysAreDropped) {
    Scenario s;
    s.host.keys("ab").key(std::string(1, kEscape)).key("z");
    wait_button_or_escape(s.machine);
    // Escape leaves the same button state as a left press.
    EXPECT_EQ(s.machine.mouse.buttons, 1);
    // "a" and "b" are gone and "z" has not arrived yet, so the poll finds nothing.
    EXPECT_EQ(poll_key(s.machine), "");
    EXPECT_EQ(wait_key(s.machine), "z");
}

TEST(MouseWaits, BothButtonsSatisfyOnlyTheAnyButtonWait) {
    Scenario s;
    s.host.press(3, 10, 10).press(2, 10, 10).press(1, 10, 10);
    wait_any_button(s.machine);
    EXPECT_EQ(s.machine.mouse.buttons, 3);
    wait_right_button(s.machine);
    // Had 3 satisfied the right-button wait, the state would still be 3 here.
    EXPECT_EQ(s.machine.mouse.buttons, 2);
    wait_left_button(s.machine);
    EXPECT_EQ(s.machine.mouse.buttons, 1);
}

TEST(InputPacing, AQuickClickIsSeenPressedForManyPolls) {
    Scenario s;
    s.host.click(1, 4, 9).key("k");
    int pressed_polls = 0;
    // The key after the click ends the loop.
    while (s.machine.keyboard.empty()) {
        mouse_status(s.machine);
        if (s.machine.mouse.buttons == 1) ++pressed_polls;
    }
    EXPECT_GE(pressed_polls, InputPacer::kPollsPerEvent - 1);
    EXPECT_EQ(s.machine.mouse.column(), 4);
    EXPECT_EQ(s.machine.mouse.row(), 9);
}

}  // namespace
}  // namespace glyphora
