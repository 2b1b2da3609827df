// The text typing mode and the area copy mode as a user sees them in a terminal.
#include <gtest/gtest.h>

#include <string>

#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

// Indexes into kCgaPalette, which counts blue as 1 where the terminal's own order has it at 4.
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

// Moves the pointer onto a cell of the edit window and waits until the readout shows it: by
// then every input sent before has been handled.
bool park_pointer(TerminalSession& session, int row, int column) {
    session.move_mouse(row, column);
    const int picture_line = row - kFirstEditRow + 1;
    return session.wait_for_text(6, 62, " X: " + std::to_string(column) + " ") &&
           session.wait_for_text(6, 69, "/ Y: " + std::to_string(picture_line) + " ");
}

class ToolsEndToEnd : public ::testing::Test {
  protected:
    glyphora::testing::TemporaryDirectory directory;
};

TEST_F(ToolsEndToEnd, TypingAWordAtAClickedPositionShowsItInTheActiveColours) {
    TerminalSession session(glyphora_options(directory.path()));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    // Swatch k starts at column 2k + 1: 2 * 14 + 1 = 29 and 2 * 1 + 1 = 3.
    session.click(2, 29, terminal_button::kLeft);  // swatch 14: yellow foreground
    session.click(2, 3, terminal_button::kRight);  // swatch 1: blue background
    // Both swatch clicks have been handled once this returns, so the panel cell can be read
    // without a further wait.
    ASSERT_TRUE(park_pointer(session, 15, 40)) << session.screen_dump();
    ASSERT_EQ(session.background(6, 46).rgb, kCgaPalette[kBlue]) << session.screen_dump();

    session.type("t");
    session.click(12, 20, terminal_button::kLeft);
    session.type("Hello");
    ASSERT_TRUE(session.wait_for_text(12, 20, "Hello")) << session.screen_dump();
    EXPECT_TRUE(session.cursor_visible());
    for (int column = 20; column < 25; ++column) {
        EXPECT_EQ(session.foreground(12, column).rgb, kCgaPalette[kYellow]) << column;
        EXPECT_EQ(session.background(12, column).rgb, kCgaPalette[kBlue]) << column;
    }
    EXPECT_EQ(session.text(12, 25, 1), " ");

    session.type("\x1b");
    // The hidden cursor shows that typing mode has ended. Without this wait the next `t` could
    // follow the Escape directly, and ESC t is also what a terminal sends for Alt+t.
    ASSERT_TRUE(session.wait_until([&] { return !session.cursor_visible(); }))
        << session.screen_dump();
    session.type("t");  // typed again after a new click, the first word stays
    session.click(13, 1, terminal_button::kLeft);
    session.type("!\x1b");
    ASSERT_TRUE(session.wait_for_text(13, 1, "!")) << session.screen_dump();
    ASSERT_TRUE(park_pointer(session, 20, 60)) << session.screen_dump();
    EXPECT_EQ(session.text(12, 20, 5), "Hello");
}

TEST_F(ToolsEndToEnd, ADragAndTwoStampsShowTheCopiesOnTheScreen) {
    TerminalSession session(glyphora_options(directory.path()));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    // A diagonal of three shades: ░ at row 12, ▒ at row 13, █ at row 14.
    const struct {
        const char* key;
        int row, column;
    } paints[] = {{"1", 12, 10}, {"2", 13, 11}, {"4", 14, 12}};
    for (const auto& paint : paints) {
        session.move_mouse(paint.row, paint.column);
        session.type(paint.key);
        session.click(paint.row, paint.column, terminal_button::kLeft);
    }
    // Waits until all three clicks are handled, so that the diagonal is complete before it is
    // copied.
    ASSERT_TRUE(park_pointer(session, 20, 40)) << session.screen_dump();
    ASSERT_EQ(session.text(12, 10, 3), "░  ") << session.screen_dump();
    ASSERT_EQ(session.text(14, 10, 3), "  █") << session.screen_dump();

    session.type("x");
    ASSERT_TRUE(session.wait_for_text(7, 74, "sPRiTe.")) << session.screen_dump();
    session.move_mouse(12, 10);
    session.press_button(terminal_button::kLeft);
    session.move_mouse(13, 11);
    session.move_mouse(14, 12);
    // The rectangle reaches row 14 only with the last move; at (13, 11) it would still end at row
    // 13. A full bottom row therefore means the whole drag has been followed.
    ASSERT_TRUE(session.wait_until([&] { return session.text(14, 10, 3) == "▓▓▓"; }))
        << session.screen_dump();
    EXPECT_EQ(session.text(12, 10, 3), "▓▓▓");
    // The frame covers only the border, so the painted ▒ still shows in the middle.
    EXPECT_EQ(session.text(13, 10, 3), "▓▒▓");
    EXPECT_EQ(session.foreground(12, 11).rgb, kCgaPalette[kWhite]);
    EXPECT_EQ(session.background(12, 11).rgb, kCgaPalette[kBlack]);

    // The frame lies over the picture; the release brings the covered cells back.
    session.release_button(terminal_button::kLeft);
    ASSERT_TRUE(session.wait_until([&] { return session.text(12, 10, 3) == "░  "; }))
        << session.screen_dump();
    EXPECT_EQ(session.text(14, 10, 3), "  █");

    // Each left click stamps the 3 by 3 copy with its top left corner at the clicked cell, so the
    // second one ends at row 22. Waiting for that row means the first stamp is done as well.
    session.click(18, 40, terminal_button::kLeft);
    session.click(20, 70, terminal_button::kLeft);
    ASSERT_TRUE(session.wait_until([&] { return session.text(22, 70, 3) == "  █"; }))
        << session.screen_dump();
    EXPECT_EQ(session.text(18, 40, 3), "░  ");
    EXPECT_EQ(session.text(19, 40, 3), " ▒ ");
    EXPECT_EQ(session.text(20, 40, 3), "  █");
    EXPECT_EQ(session.text(20, 70, 3), "░  ");
    EXPECT_EQ(session.text(21, 70, 3), " ▒ ");

    // This button ends the mode here, yet in the edit loop it erases. Parking gives such an erase
    // time to show before row 18 is checked.
    session.click(18, 40, terminal_button::kRight);
    ASSERT_TRUE(session.wait_for_text(7, 74, "NoRMaL.")) << session.screen_dump();
    ASSERT_TRUE(park_pointer(session, 24, 60)) << session.screen_dump();
    EXPECT_EQ(session.text(12, 10, 3), "░  ");  // the original is untouched
    EXPECT_EQ(session.text(18, 40, 3), "░  ");  // the right button erased nothing
}

}  // namespace
}  // namespace glyphora::e2e
