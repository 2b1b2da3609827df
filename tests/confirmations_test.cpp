/*
 * Checks how boxes are drawn and how the clear and quit confirmations behave, by comparing screen
 * memory, attributes and cursor position with expected values. The dialog tests build a fresh
 * fixture for each case, queue scripted input on its host, then call the confirmation, which reads
 * that input. The fixture's snapshot, taken before the dialog opens, is the reference for what has
 * to be restored afterwards. Input must be queued before the call, because the confirmation runs
 * to its end inside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "core/console.h"
#include "core/failure.h"
#include "core/key.h"
#include "core/mouse.h"
#include "editor/dialogs.h"
#include "editor/edit_window.h"
#include "editor/panel.h"
#include "screen_cells.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using testing::ScreenCells;

TEST(DrawBox, FramesAndBlanksExactlyItsCellsFromTheCursor) {
    // Two cases reach column 80: 70 + 11 and 1 + 80 both give 81, so the expected cursor column is
    // capped at 80. The 2 x 2 case is a frame with no interior.
    const struct {
        int row, column, width, height;
    } cases[] = {{2, 1, 46, 5},  {2, 28, 37, 5},  {5, 5, 62, 14},
                 {10, 10, 2, 2}, {20, 70, 11, 2}, {1, 1, 80, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        testing::Scenario scenario;
        Console& console = scenario.machine.console;
        // A non-blank fill exposes both kinds of error: a cell written outside the box loses its
        // 'z', and an interior cell that was not blanked keeps it. Here put_cell counts from 0,
        // while the expected screen below counts rows and columns from 1.
        for (int line = 0; line < kScreenLines; ++line)
            for (int x = 0; x < kColumns; ++x) scenario.machine.memory.put_cell(x, line, 'z', 0x1E);
        // These colours differ from the 0x0F checked at the end, so that value has to come from
        // draw_box itself.
        console.set_colours(14, 4);
        console.set_cursor(c.row, c.column);
        draw_box(scenario.machine.console, c.width, c.height);

        ScreenCells expected = ScreenCells::blank(0x1E);
        for (int row = 1; row <= kScreenLines; ++row)
            expected.text(row, 1, std::string(80, 'z'), 0x1E);
        expected.box(c.row, c.column, c.width, c.height);
        EXPECT_EQ(ScreenCells::of(scenario.machine.memory).difference_from(expected), "");
        // The cursor ends on the bottom row, just right of the box: 46 x 5 at row 2, column 1
        // leaves it at row 6, column 47.
        EXPECT_EQ(console.cursor_row(), c.row + c.height - 1);
        EXPECT_EQ(console.cursor_column(), std::min(80, c.column + c.width));
        EXPECT_EQ(console.attribute(), 0x0F);
    }
}

// A confirmation called as the loops call it: panel drawn, pointer hidden, marks in the edit
// window, the copy buffer and the picture store.
class Confirmation {
  public:
    Confirmation() {
        machine.driver.reset();
        draw_panel(editor);
        for (int line : kMarkedLines) machine.memory.put_cell(5, line, 'M', 0x4E);
        screen = ScreenCells::of(machine.memory);
        editor.view.line = 60;
    }

    static constexpr int kMarkedLines[] = {8, 24, 30, 50, 60, 120, 199};

    // Must stay the first non-static member, since members are initialised in declaration order
    // and the references below bind into it.
    testing::Scenario scenario;
    Machine& machine = scenario.machine;
    Editor& editor = scenario.editor;
    ScriptedHost& host = scenario.host;
    ScreenCells screen;  // before the dialog

    // Compares character and attribute, so a mark that was only recoloured counts as lost.
    bool marks_kept() const {
        for (int line : kMarkedLines)
            if (scenario.char_at(5, line) != 'M' || scenario.attr_at(5, line) != 0x4E) return false;
        return true;
    }
    // Steps two bytes per cell, character then attribute, and so also covers the cells between the
    // marks up to the end of display memory.
    bool blank_from_the_edit_window_on() const {
        for (int offset = kEditWindowOffset; offset < kDisplayBytes; offset += 2)
            if (machine.memory.byte(offset) != ' ' || machine.memory.byte(offset + 1) != 0x0F)
                return false;
        return true;
    }
};

// Only y and j, in either case, mean yes. Enter, Escape, space, other letters and extended keys
// all count as no. The quit tests split this table by its yes flag.
const struct {
    Key key;
    bool yes;
} kAnswers[] = {
    {"y", true},
    {"Y", true},
    {"j", true},
    {"J", true},
    {"n", false},
    {"N", false},
    {"\x1b", false},
    {"\r", false},
    {" ", false},
    {Key::extended(scan_code::kF1), false},
    {Key::extended(scan_code::kUp), false},
    {"q", false},
};

TEST(Confirmations, AskInABoxOverThePanel) {
    const struct {
        const char* name;
        void (*confirm)(Editor&);
        int box_column, width, text_column;
        const char* title;
        const char* question;
    } cases[] = {
        {"clear", confirm_clear, 1, 46, 2,
         "         1st MORTAL QUESTION : ", " DO U REALLY WANNA CLEAR THE SCREEN (Y/N) ?"},
        {"quit", confirm_quit, 28, 37, 30,
         "      2nd MORTAL QUESTION : ", " DO U REALLY WANNA QUIT (Y/N) ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Confirmation dialog;
        ScreenCells expected = dialog.screen;
        expected.box(2, c.box_column, c.width, 5);
        expected.text(3, c.text_column, c.title, 0x0F);
        expected.text(5, c.text_column, c.question, 0x0A);
        bool asked = false;
        // Queued ahead of the key, so it runs while the question is still on screen. Checking
        // after the call would be too late, as answering no puts the panel back.
        dialog.host.then([&](const Machine& machine) {
            asked = true;
            EXPECT_EQ(ScreenCells::of(machine.memory).difference_from(expected), "");
            EXPECT_EQ(machine.console.attribute(), 0x07);
        });
        dialog.host.key("n");
        c.confirm(dialog.editor);
        // Without this, a callback that never ran would let the test pass with its expectations
        // unchecked.
        EXPECT_TRUE(asked);
    }
}

TEST(ConfirmClear, YesBlanksWindowCopyBufferAndPictureNoKeepsThem) {
    for (const auto& answer : kAnswers) {
        SCOPED_TRACE(answer.key);
        Confirmation dialog;
        dialog.host.key(answer.key);
        confirm_clear(dialog.editor);
        if (answer.yes) {
            EXPECT_TRUE(dialog.blank_from_the_edit_window_on());
        } else {
            EXPECT_TRUE(dialog.marks_kept());
        }
        EXPECT_EQ(dialog.editor.view.line, 60);
        const ScreenCells screen = ScreenCells::of(dialog.machine.memory);
        // Limited to the panel rows, because after a yes the rows below are blank and no longer
        // match the snapshot.
        EXPECT_EQ(screen.difference_from(dialog.screen, 1, kPanelLines), "");
        // Shows that the one queued key was consumed, whichever answer it gave.
        EXPECT_TRUE(dialog.host.exhausted());
    }
}

TEST(ConfirmQuit, NoRedrawsThePanelAndChangesNothing) {
    for (const auto& answer : kAnswers) {
        if (answer.yes) continue;
        SCOPED_TRACE(answer.key);
        Confirmation dialog;
        dialog.host.key(answer.key);
        // Has to return normally here: a ProgramEnd thrown on a no answer would escape and fail
        // the test.
        confirm_quit(dialog.editor);
        EXPECT_TRUE(dialog.marks_kept());
        const ScreenCells screen = ScreenCells::of(dialog.machine.memory);
        EXPECT_EQ(screen.difference_from(dialog.screen, 1, kPanelLines), "");
        EXPECT_EQ(dialog.editor.view.line, 60);
    }
}

TEST(ConfirmQuit, YesEndsTheProgramWithTheFarewellBanner) {
    for (const auto& answer : kAnswers) {
        if (!answer.yes) continue;
        SCOPED_TRACE(answer.key);
        Confirmation dialog;
        dialog.host.key(answer.key);
        // Stays -1 if confirm_quit returns instead of throwing, so the assertion below tells a
        // missing exit from an exit with status 0.
        int status = -1;
        try {
            confirm_quit(dialog.editor);
        } catch (const ProgramEnd& end) {
            status = end.exit_status;
        }
        ASSERT_EQ(status, 0);
        const auto& memory = dialog.machine.memory;
        std::string banner;
        for (int row = 1; row <= kScreenLines; ++row) {
            // The newline after each row keeps the searches below from matching text that runs
            // across two rows.
            banner += dialog.scenario.screen_text(row) + "\n";
            for (int x = 0; x < kColumns; ++x) {
                // Spaces are skipped, so the attribute of blank cells is left open and only
                // visible characters must be 0x0F.
                if (memory.read_char(x, row - 1) == ' ') continue;
                ASSERT_EQ(memory.read_attr(x, row - 1), 0x0F) << "row " << row;
            }
        }
        EXPECT_NE(dialog.scenario.screen_text(1), "") << "the banner starts at the top";
        EXPECT_NE(banner.find("GLYPHORA PRO"), std::string::npos) << banner;
        EXPECT_NE(banner.find("VERSiON 1.1"), std::string::npos) << banner;
        EXPECT_EQ(dialog.machine.console.attribute(), 0x07);
        for (int line : {50, 60, 120, 199})  // the picture is left as it was, nothing saved
            EXPECT_EQ(dialog.scenario.char_at(5, line), 'M');
        // Counts directory entries from the begin iterator to the default-constructed end
        // iterator; a file written on quitting would raise the count above 1.
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(dialog.scenario.directory.path()),
                          std::filesystem::directory_iterator()),
            1);  // the title image only
    }
}

}  // namespace
}  // namespace glyphora
