/*
 * Runs undo and redo through the editor with scripted input, to see that an action makes one step
 * whichever loop or command it comes from. A session queues input and notes; a note is taken when
 * the run reaches it, as a copy of the whole picture with the edit window laid over it. The tests
 * build the script first, run it once, then compare the notes or the final memory. One test calls
 * the undo functions directly, to set views that would take long scripts to reach.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "codecs/picture_encoders.h"
#include "core/key.h"
#include "editor/edit_window.h"
#include "editor/undo.h"
#include "editor/undo_history.h"
#include "support/picture_files.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using testing::Scenario;

constexpr int kLeft = mouse_button::kLeft;
constexpr int kRight = mouse_button::kRight;
// Control characters are numbered by letter: Z is the 26th, Y the 25th.
const Key kUndo = Key::character(26);
const Key kRedo = Key::character(25);

// The editor past its title screen, with a way to note the picture at points of the script.
struct Session {
    // Enter ends the title screen, so it must come before anything a test queues.
    Session() { s.host.key("\r"); }

    // Notes the picture (all 150 lines as the user sees them) when the program gets here.
    void note() {
        // The lambda keeps a pointer to this session, which must therefore stay in place until the
        // run is over. Nothing is in noted before that.
        s.host.then([this](const Machine& machine) {
            noted.push_back(current_picture(machine.memory, s.editor.view));
        });
    }

    Scenario s;
    std::vector<PictureBytes> noted;
};

// Inheriting the session lets the tests use s, noted and note() directly, while the table test
// below can still make a separate session for each case.
class Undo : public ::testing::Test, protected Session {};

TEST(UndoSteps, EachKindOfActionIsOneStepUndoneAndRedone) {
    const struct {
        const char* name;
        std::function<void(Scenario&)> act;
    } cases[] = {
        {"a stroke of the left button",
         [](Scenario& s) { s.host.press(kLeft, 10, 12).move(11, 12).move(12, 13).release(); }},
        {"a stroke of the right button",
         [](Scenario& s) { s.host.press(kRight, 40, 8).move(41, 8).release(); }},
        {"space", [](Scenario& s) { s.host.move(30, 20).keys(" "); }},
        {"the text typing mode, T to Escape",
         [](Scenario& s) { s.host.keys("t").click(kLeft, 5, 10).keys("Hello").key("\x1b"); }},
        {"one stamp",
         [](Scenario& s) {
             // The first click falls on cell 60,22, which the loop below paints before the action.
             s.host.keys("x").click(kLeft, 60, 22).press(kLeft, 30, 20).move(31, 20).release();
             s.host.key("\x1b");
         }},
        {"a confirmed clear", [](Scenario& s) { s.host.keys("cy"); }},
        {"a banner image loaded",
         [](Scenario& s) {
             // The file is written while the script is being built, so it is there before the
             // editor runs and looks for it.
             DisplayMemory art;
             art.fill_cells(kPictureStoreOffset, 'B', 0x1E);
             testing::write_bytes(s.directory.path() / "ART.BAN",
                                  encode_banner({art, {1, 150}, "", kColourSegment}));
             s.host.keys("lb").key("\r");
         }},
        {"the return from the shell with a changed picture",
         [](Scenario& s) {
             // This runs in place of the shell when the script reaches d. It replaces the parked
             // picture, so the editor comes back to one that differs from what it left.
             s.host.set_shell([&s](const Machine&) {
                 DisplayMemory changed;
                 changed.fill_cells(kPictureStoreOffset, 'S', 0x2F);
                 testing::write_bytes(s.directory.path() / kParkingFileName,
                                      encode_banner({changed, {1, 150}, "", kColourSegment}));
             });
             s.host.keys("d");
         }},
        {"an ASCII import",
         [](Scenario& s) {
             // As with the banner, the file must exist before the run starts.
             testing::write_bytes(s.directory.path() / "TEXT.ASC", "line one\r\nline two\r\n");
             s.host.keys("la").key("\r");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session test;
        // The stroke is a step of its own before the action. An undo that went too far would
        // remove it, and the third note would differ from the first.
        test.s.host.press(kLeft, 60, 22).release();  // something to keep under the action
        test.note();
        c.act(test.s);
        test.note();
        test.s.host.key(kUndo);
        test.note();
        test.s.host.key(kRedo);
        test.note();
        ASSERT_EQ(test.s.run(), -1);
        // The notes are indexed below, so a script that stopped early must end the test here.
        ASSERT_EQ(test.noted.size(), 4u);
        EXPECT_NE(test.noted[0], test.noted[1]) << "the action changed the picture";
        EXPECT_EQ(test.noted[2], test.noted[0]) << "one undo takes all of the action back";
        EXPECT_EQ(test.noted[3], test.noted[1]) << "one redo does it again";
    }
}

TEST_F(Undo, ANewActionDropsTheRedoStepAndAnEmptyHistoryDoesNothing) {
    s.host.key(kUndo);  // nothing to undo yet
    note();
    s.host.press(kLeft, 10, 10).release();
    note();
    s.host.key(kUndo).press(kLeft, 20, 20).release();
    note();
    s.host.key(kRedo);  // dropped: nothing happens
    note();
    ASSERT_EQ(s.run(), -1);
    // Screen row 10 is the third window row and column 10 is 20 bytes in, so the offset is 2 * 160
    // + 20 = 340. The left button has painted character 219 there.
    EXPECT_EQ(noted[1][(10 - 8) * kLineBytes + 20], 219);
    // The first stroke stays undone after the second one, and the redo that follows must not bring
    // it back.
    EXPECT_EQ(noted[2][(10 - 8) * kLineBytes + 20], noted[0][(10 - 8) * kLineBytes + 20]);
    EXPECT_EQ(noted[3], noted[2]);
}

TEST_F(Undo, TheViewMovesOnlyWhenNoneOfTheStepsCellsIsInView) {
    s.host.press(kLeft, 10, 10).release();  // picture line 3
    // Each key press moves the view by one line, from 50 to 90, so the same screen cell now
    // belongs to another picture line.
    for (int n = 0; n < 40; ++n) s.host.extended(scan_code::kPageDown);
    s.host.press(kLeft, 10, 10).release();  // picture line 43, the view at line 41
    s.host.key(kUndo);
    s.host.then([](const Machine& machine) {
        EXPECT_EQ(machine.memory.read_char(10, 10), 32) << "undone in view";
    });
    s.host.key(kUndo);
    ASSERT_EQ(s.run(), -1);
    EXPECT_EQ(s.editor.view.line, 52) << "moved back the least that shows picture line 3";
    EXPECT_EQ(s.machine.memory.read_char(10, 8), 32) << "the window shows the undone cell";
}

// The view never goes past its last line: picture line 150 is undone out of view.
TEST(UndoView, AStepOutOfViewMovesTheViewTheLeastThatShowsItsFirstChangedLine) {
    const struct {
        int picture_line, view_before, view_after;
    } cases[] = {{100, 50, 133}, {149, 50, 182}, {150, 50, 182}, {3, 120, 52}};
    for (const auto& c : cases) {
        Scenario s;
        DisplayMemory& memory = s.machine.memory;
        memory.blank_fill();
        s.editor.view = View{c.view_before};
        load_window(memory, s.editor.view);
        // Without a starting picture the recording below would become the start instead of a step,
        // and there would be nothing to undo.
        s.editor.history.reset(current_picture(memory, s.editor.view));
        // The cell is written straight to the store. That counts as a change because its line is
        // out of view in these cases; in view, the window's cells would cover it.
        memory.put_cell(0, display_line_of(c.picture_line), 'X', 7);
        end_action(s.editor);
        undo_action(s.editor);
        EXPECT_EQ(s.editor.view.line, c.view_after) << "picture line " << c.picture_line;
        EXPECT_EQ(memory.read_char(0, display_line_of(c.picture_line)), 32);
    }
}

TEST_F(Undo, TheHistorySurvivesTheErrorPagesRestart) {
    s.host.press(kLeft, 10, 10).release();
    s.host.keys("la");             // no *.ASC here: error 53 and the error page
    s.host.click(kRight, 40, 12);  // back to the editor by a restart
    s.host.key(kUndo);
    ASSERT_EQ(s.run(), -1);
    // Shows that the run really went through the error page, since the undo would also work
    // without a restart.
    EXPECT_TRUE(s.editor.restart_flag) << "the error page ran";
    EXPECT_NE(s.machine.memory.read_char(10, 10), 219) << "the stroke before the failure is undone";
}

TEST_F(Undo, ThePanelLoopUndoesToo) {
    s.host.press(kLeft, 10, 10).release();
    note();
    // Row 3 is above the edit window, so the panel loop reads this key, not the edit loop.
    s.host.move(10, 3).key(kUndo);  // the pointer in the panel
    note();
    ASSERT_EQ(s.run(), -1);
    EXPECT_NE(noted[0][(10 - 8) * kLineBytes + 20], noted[1][(10 - 8) * kLineBytes + 20]);
}

TEST_F(Undo, TheTextTypingModeTypesCtrlZAsACharacter) {
    // The typing mode takes the key before the edit loop could see it as undo, so it arrives as
    // character 26 in the clicked cell.
    s.host.keys("t").click(kLeft, 5, 10).key(kUndo).key("\x1b");
    ASSERT_EQ(s.run(), -1);
    EXPECT_EQ(s.machine.memory.read_char(5, 10), 26);
}

}  // namespace
}  // namespace glyphora
