/*
 * Runs the panel loop on a drawn panel and checks what clicks and keys there do to the editor. The
 * loop works while the pointer is in the panel, rows 0 to 7, and returns once it is in the edit
 * window from row 8 on; a few commands end it earlier. The tests put the pointer in place, queue
 * the input and usually a step that moves it out, then run the loop. Whether it returned, ran out
 * of script or ended the program is part of the result.
 */
#include "app/panel_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/failure.h"
#include "core/key.h"
#include "core/mouse.h"
#include "editor/edit_window.h"
#include "editor/panel.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

// Button masks as the driver reports them; both buttons together are 1 + 2 = 3.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kBoth = 3;

// The panel loop called directly, on a drawn panel with the pointer shown.
class PanelLoop {
  public:
    // The driver reset leaves the pointer hidden, so it is shown last, over the finished panel.
    PanelLoop() {
        machine.driver.reset();
        draw_panel(editor);
        mouse_show(machine);
    }

    // Declared before the references that bind to its members.
    testing::Scenario scenario;
    Machine& machine = scenario.machine;
    Editor& editor = scenario.editor;
    ScriptedHost& host = scenario.host;

    // Moves the driver at once, so the loop's first look at the mouse finds the pointer in the
    // panel. The queued move gives the script the same position. Positions are in pixels, eight to
    // a cell.
    void place_pointer(int column, int row) {
        machine.driver.set_position(column * 8, row * 8);
        host.move(column, row);
    }
    // Script step: the pointer goes back into the edit window.
    void leave() { host.move(40, 12); }

    // Runs the loop; false when the script ran out before the loop returned.
    bool run() {
        // Only the end of the script is turned into false. ProgramEnd passes through to the
        // caller, and the tests of the quit question rely on that.
        try {
            run_panel_loop(editor);
            return true;
        } catch (const EndOfScript&) {
            return false;
        }
    }

    // The usual sequence: start on the cell, click it, then move out so that the loop can return.
    bool click_and_leave(int buttons, int column, int row) {
        place_pointer(column, row);
        host.click(buttons, column, row);
        leave();
        return run();
    }

    // Copies the panel's cells, characters and attributes, from the start of screen memory, so
    // that two copies can be compared as a whole.
    std::array<std::uint8_t, kPanelLines * kLineBytes> panel() const {
        std::array<std::uint8_t, kPanelLines * kLineBytes> cells{};
        for (int i = 0; i < kPanelLines * kLineBytes; ++i) cells[i] = machine.memory.byte(i);
        return cells;
    }
};

// The four shade characters take three columns each, 45 to 56, on rows 5 and 6. They are drawn in
// the active attribute and so show the user the current choice.
void expect_shades(const PanelLoop& loop, int attribute) {
    for (int line : {5, 6})
        for (int x = 45; x <= 56; ++x)
            ASSERT_EQ(loop.scenario.attr_at(x, line), attribute) << "x " << x << " line " << line;
}

// A swatch is two columns wide, so its number is column / 2, and the attribute is the foreground
// part plus the background part. A left click sets the foreground, with 128 added while blinking
// is on: column 9 gives 4 + 128 = 132. A right click keeps three bits of the number as background:
// column 18 is swatch 9, 9 mod 8 = 1, background 16, and with the start foreground 15 that makes
// 31.
TEST(PanelLoop, ColourPicksSetTheActiveAttributeAndRedrawTheShades) {
    const struct {
        bool blink_flag;
        int buttons;
        int column, row;
        int foreground, background, attribute;
    } cases[] = {
        {0, kLeft, 8, 1, 4, 0, 4},         // swatch 4
        {1, kLeft, 9, 2, 132, 0, 132},     // blinking palette, second row
        {0, kLeft, 0, 1, 0, 0, 0},         // swatch 0, black on black
        {0, kRight, 18, 1, 15, 16, 31},    // swatch 9: background 1, start foreground kept
        {0, kRight, 2, 2, 15, 16, 31},     // swatch 1 gives the same
        {0, kRight, 31, 1, 15, 112, 127},  // swatch 15: background 7
        {1, kRight, 6, 1, 15, 48, 63},     // the blink bit never reaches the background
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "column " << c.column << " row " << c.row);
        PanelLoop loop;
        loop.editor.blink_flag = c.blink_flag;
        // The constructor drew the panel with blinking off, so it is drawn again to show the
        // palette that belongs to the flag.
        draw_panel(loop.editor);
        EXPECT_TRUE(loop.click_and_leave(c.buttons, c.column, c.row));
        EXPECT_EQ(loop.editor.foreground_part, c.foreground);
        EXPECT_EQ(loop.editor.background_part, c.background);
        EXPECT_EQ(loop.editor.active_attribute, c.attribute);
        EXPECT_EQ(loop.editor.active_character, kStartCharacter);
        expect_shades(loop, c.attribute);
        EXPECT_TRUE(loop.machine.driver.pointer_visible());
    }
}

// Column 8 sets foreground 4. Column 26 is swatch 13, 13 mod 8 = 5, so the background becomes 5 *
// 16 = 80. Column 29 then replaces the foreground by 14 and leaves the background alone, giving
// 94.
TEST(PanelLoop, ForegroundAndBackgroundCombine) {
    PanelLoop loop;
    loop.place_pointer(8, 1);
    loop.host.click(kLeft, 8, 1).click(kRight, 26, 2).click(kLeft, 29, 1);
    loop.leave();
    EXPECT_TRUE(loop.run());
    EXPECT_EQ(loop.editor.active_attribute, 14 + 80);  // yellow on magenta
    expect_shades(loop, 14 + 80);
}

// The title counts rows from 1, the cases from 0. Outside the swatches a left click takes whatever
// character the panel shows there, even a piece of its frame or a blank. On row 1 the characters
// start at column 32 with 0, so column 79 gives 47.
TEST(PanelLoop, LeftClicksElsewhereInRowsTwoToSevenPickTheCharacterUnderThePointer) {
    const struct {
        int column, row;
        int character;
    } cases[] = {
        {32, 1, 0},   {33, 1, 1},   {79, 1, 47},  {32, 2, 58},  {79, 2, 157},
        {36, 3, 158}, {79, 3, 245}, {45, 4, 255}, {60, 4, 32},  {35, 3, 32},
        {0, 3, 218},  {4, 3, 194},  {9, 3, 201},  {34, 6, 189}, {45, 5, 176},
        {48, 5, 177}, {51, 6, 178}, {56, 6, 219}, {61, 6, 'a'}, {74, 6, 'o'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "column " << c.column << " row " << c.row);
        PanelLoop loop;
        const auto before = loop.panel();
        EXPECT_TRUE(loop.click_and_leave(kLeft, c.column, c.row));
        EXPECT_EQ(loop.editor.active_character, c.character);
        EXPECT_EQ(loop.editor.active_attribute, kStartAttribute);
        // Picking a character changes no colour, so the panel must look exactly as before.
        EXPECT_EQ(loop.panel(), before);
    }
}

// Row 7 is the divider, and the columns tested on row 0 lie between two menu entries. Both buttons
// together match neither the left nor the right action, even on a swatch, and a right click has an
// effect on the swatches alone.
TEST(PanelLoop, DividerSeparatorsAndBothButtonsDoNothing) {
    const struct {
        int buttons;
        int column, row;
    } cases[] = {
        {kLeft, 10, 7}, {kRight, 10, 7}, {kLeft, 6, 0},  {kLeft, 13, 0}, {kLeft, 20, 0},
        {kLeft, 27, 0}, {kLeft, 35, 0},  {kLeft, 48, 0}, {kRight, 2, 0}, {kRight, 40, 1},
        {kBoth, 8, 1},  {kBoth, 40, 1},  {kBoth, 2, 0},  {kBoth, 50, 0}, {kRight, 45, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "buttons " << c.buttons << " column " << c.column << " row " << c.row);
        PanelLoop loop;
        const auto before = loop.panel();
        EXPECT_TRUE(loop.click_and_leave(c.buttons, c.column, c.row));
        // The script was played to its end, so the loop did see the click and did not return
        // early.
        EXPECT_TRUE(loop.host.exhausted());
        EXPECT_EQ(loop.editor.active_character, kStartCharacter);
        EXPECT_EQ(loop.editor.active_attribute, kStartAttribute);
        EXPECT_FALSE(loop.editor.blink_flag);
        EXPECT_EQ(loop.panel(), before);
    }
}

// Entries are tried at the first and last column of their range, where a wrong boundary would
// show. An entry with a screen of its own is recognised by a text on it, the blink entry by the
// flag and the palette.
TEST(PanelLoop, MenuEntriesRunTheirCommands) {
    struct Case {
        int column;
        int shown_row;       // a row the entry's screen shows, 0 for none
        const char* shown;   // text that row starts with (after blanks)
        std::string answer;  // what ends the entry's screen
    };
    const Case dialogs[] = {
        {0, 3, "1st MORTAL QUESTION :", "n"},
        {5, 3, "1st MORTAL QUESTION :", "n"},
        {28, 3, "2nd MORTAL QUESTION :", "n"},
        {34, 3, "2nd MORTAL QUESTION :", "n"},
        {36, 1, "HERE THE LIST OF THE HOTKEYS :", "\x1b"},
        {47, 1, "HERE THE LIST OF THE HOTKEYS :", "\x1b"},
    };
    for (const Case& c : dialogs) {
        SCOPED_TRACE(::testing::Message() << "column " << c.column);
        PanelLoop loop;
        loop.place_pointer(c.column, 0);
        // This step runs while the entry's screen waits for its answer, so it has to be queued
        // before the answer key.
        loop.host.click(kLeft, c.column, 0).then([&](const Machine&) {
            const std::string row = loop.scenario.screen_text(c.shown_row);
            EXPECT_NE(row.find(c.shown), std::string::npos) << row;
        });
        loop.host.key(c.answer);
        loop.leave();
        // For columns 0 and 5 the final move stays in the script, even though the question was
        // answered with n.
        EXPECT_TRUE(loop.run());
        // CLEAR ends the loop at once: the pointer never went back to the edit window.
        EXPECT_EQ(loop.host.exhausted(), c.column > 5);
        EXPECT_TRUE(loop.machine.driver.pointer_visible());
    }
    // With blinking on, column 6 on row 1 belongs to swatch 3 and is drawn with 128 added.
    for (int column : {49, 62, 63, 79}) {
        SCOPED_TRACE(::testing::Message() << "column " << column);
        PanelLoop loop;
        EXPECT_TRUE(loop.click_and_leave(kLeft, column, 0));
        EXPECT_TRUE(loop.editor.blink_flag);
        EXPECT_EQ(loop.scenario.attr_at(6, 1), 128 + 3);
    }
}

// The loop reacts to the button being down, not to the moment it goes down. Held, the first
// question takes n, the entry runs again and the second question takes y, which ends the program
// with status 0. Clicked, there is one question, and the y reaches the panel, where it does
// nothing.
TEST(PanelLoop, AMenuEntryHeldDownRunsAgain) {
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "clicked");
        PanelLoop loop;
        loop.place_pointer(30, 0);
        loop.host.press(kLeft, 30, 0);
        if (!held) loop.host.release();
        // With the button still down the second answer goes to a second question.
        loop.host.key("n").key("y");
        loop.leave();
        int status = -1;
        try {
            loop.run();
        } catch (const ProgramEnd& end) {
            status = end.exit_status;
        }
        EXPECT_EQ(status, held ? 0 : -1);
    }
}

// TEXT, LOAD and SAVE from either end of their menu ranges and from their keys.
TEST(PanelLoop, TextModeAndTheFileDialogsRunFromTheMenuAndTheKeys) {
    enum class Command { kText, kLoad, kSave };
    const struct {
        int menu_column;  // -1: started by the key
        const char* key;
        Command command;
    } cases[] = {
        {7, "", Command::kText},   {12, "", Command::kText},  {-1, "t", Command::kText},
        {-1, "T", Command::kText}, {14, "", Command::kLoad},  {19, "", Command::kLoad},
        {-1, "l", Command::kLoad}, {-1, "L", Command::kLoad}, {21, "", Command::kSave},
        {26, "", Command::kSave},  {-1, "s", Command::kSave}, {-1, "S", Command::kSave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "column " << c.menu_column << " key " << c.key);
        PanelLoop loop;
        if (c.menu_column >= 0) {
            loop.place_pointer(c.menu_column, 0);
            loop.host.click(kLeft, c.menu_column, 0);
        } else {
            // With no menu column the pointer rests on row 4, inside the panel, so that the loop
            // stays active and reads the key.
            loop.place_pointer(40, 4);
            loop.host.key(c.key);
        }
        bool shown = false;
        // Queues a check that runs long after this call has returned. The row and the text are
        // therefore captured by value, while loop and shown outlive the run and can be captured by
        // reference.
        const auto expect_row = [&](int row, const char* text) {
            loop.host.then([&loop, &shown, row, text](const Machine&) {
                shown = true;
                const std::string shown_row = loop.scenario.screen_text(row);
                EXPECT_NE(shown_row.find(text), std::string::npos) << shown_row;
            });
        };
        switch (c.command) {
            // Text mode has no screen of its own to look for. It is recognised by its effect: the
            // click picks a cell in the window, the Z lands there in the active attribute, and
            // Escape ends it.
            case Command::kText:
                loop.host.click(kLeft, 10, 12).key("Z").key("\x1b");
                break;
            // Escape closes the format menu again, so no file is needed.
            case Command::kLoad:
                expect_row(3, "ENTER THE FORMAT OF THE FILE YOU WANT TO LOAD");
                loop.host.key("\x1b");
                break;
            case Command::kSave:
                expect_row(6, "NSi  - NORMAL ANSi FORMAT");
                loop.host.key("\x1b");
                break;
        }
        loop.leave();
        EXPECT_TRUE(loop.run());
        // Text mode queues no screen check, so shown stays false for it and the typed cell is
        // examined instead.
        if (c.command == Command::kText) {
            EXPECT_EQ(loop.scenario.char_at(10, 12), 'Z');
            EXPECT_EQ(loop.scenario.attr_at(10, 12), kStartAttribute);
        } else {
            EXPECT_TRUE(shown);
        }
        EXPECT_TRUE(loop.machine.driver.pointer_visible());
    }
}

// D returns from the loop as soon as the shell is back, with the pointer still in the panel.
TEST(PanelLoop, TheShellKeyEndsTheLoop) {
    for (const char* letter : {"d", "D"}) {
        SCOPED_TRACE(letter);
        PanelLoop loop;
        loop.place_pointer(40, 4);
        loop.host.key(letter);
        EXPECT_TRUE(loop.run());
        EXPECT_EQ(loop.host.shell_runs(), 1);
        EXPECT_EQ(loop.machine.mouse.row(), 4);
        EXPECT_TRUE(loop.machine.driver.pointer_visible());
    }
}

TEST(PanelLoop, ConfirmedClearFromTheMenuEndsTheLoop) {
    PanelLoop loop;
    loop.machine.memory.put_cell(3, 60, 'A', 0x1C);
    loop.place_pointer(2, 0);
    loop.host.click(kLeft, 2, 0).key("y");
    EXPECT_TRUE(loop.run());
    EXPECT_EQ(loop.scenario.char_at(3, 60), ' ');
    EXPECT_EQ(loop.scenario.attr_at(3, 60), 0x0F);
}

// A cursor key moves the pointer by one cell, and at the edge of the screen it has no effect.
// Nothing moves the pointer out of the panel, so run() ends with the script and returns false; the
// position is then read from the driver.
TEST(PanelLoop, CursorKeysMoveThePointerWithinTheScreen) {
    const struct {
        int column, row;
        int code;
        int expected_column, expected_row;
    } cases[] = {
        {10, 3, scan_code::kUp, 10, 2},    {10, 3, scan_code::kDown, 10, 4},
        {10, 3, scan_code::kLeft, 9, 3},   {10, 3, scan_code::kRight, 11, 3},
        {10, 0, scan_code::kUp, 10, 0},    {0, 3, scan_code::kLeft, 0, 3},
        {79, 3, scan_code::kRight, 79, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code);
        PanelLoop loop;
        loop.place_pointer(c.column, c.row);
        loop.host.extended(c.code);
        EXPECT_FALSE(loop.run());
        EXPECT_EQ(loop.machine.driver.pointer_column(), c.expected_column);
        EXPECT_EQ(loop.machine.driver.pointer_row(), c.expected_row);
    }
}

// The loop handles a key before it checks the pointer row again. Down moves from row 7 to row 8,
// the pass under way still takes the b, and the loop returns with the q unread.
TEST(PanelLoop, DownFromTheDividerLeavesAfterOneMorePassThatStillReadsAKey) {
    PanelLoop loop;
    loop.machine.driver.set_position(10 * 8, 7 * 8);
    // The keys go straight into the keyboard buffer, so they are waiting together and how many the
    // loop takes does not depend on script timing.
    loop.machine.keyboard.push(Key::extended(scan_code::kDown));
    loop.machine.keyboard.push("b");
    loop.machine.keyboard.push("q");
    EXPECT_TRUE(loop.run());
    EXPECT_EQ(loop.machine.driver.pointer_row(), 8);
    EXPECT_TRUE(loop.editor.blink_flag);     // "b" handled in the last pass
    EXPECT_EQ(poll_key(loop.machine), "q");  // the next key is left to the edit loop
}

// The digits that pick shades in the edit loop, the letters, Enter, Escape and the extra keys
// listed here must pass through the panel loop without effect. They are still read, as the
// exhausted script shows.
TEST(PanelLoop, KeysWithoutAPanelCommandDoNothing) {
    PanelLoop loop;
    loop.place_pointer(40, 4);
    const auto before = loop.panel();
    for (const char* key : {"x", "1", "4", "P", "I", "K", "M", "O", " ", "\r", "\x1b"})
        loop.host.key(key);
    for (int code : {scan_code::kHome, scan_code::kEnd, scan_code::kF1, scan_code::kDelete})
        loop.host.extended(code);
    loop.leave();
    EXPECT_TRUE(loop.run());
    EXPECT_TRUE(loop.host.exhausted());
    EXPECT_EQ(loop.editor.active_character, kStartCharacter);
    EXPECT_EQ(loop.editor.view.line, kFirstViewLine);
    EXPECT_EQ(loop.panel(), before);
    EXPECT_EQ(loop.machine.mouse.column(), 40);  // "P" and the others are no pointer keys here
    EXPECT_EQ(loop.machine.mouse.row(), 12);
}

// Letters work in both cases. The pointer rests on row 4, where no click action interferes, and
// the check depends on the command: a screen, a flag, a cleared cell or the end of the program.
TEST(PanelLoop, LetterKeysRunTheirCommands) {
    for (const char* letter : {"h", "H"}) {
        PanelLoop loop;
        loop.place_pointer(40, 4);
        loop.host.key(letter).then([&](const Machine&) {
            EXPECT_EQ(loop.scenario.screen_text(1),
                      "                     HERE THE LIST OF THE HOTKEYS :");
        });
        loop.host.key("\x1b");
        loop.leave();
        EXPECT_TRUE(loop.run());
        EXPECT_TRUE(loop.machine.driver.pointer_visible());
    }
    for (const char* letter : {"b", "B"}) {
        PanelLoop loop;
        loop.place_pointer(40, 4);
        loop.host.key(letter);
        loop.leave();
        EXPECT_TRUE(loop.run());
        EXPECT_TRUE(loop.editor.blink_flag);
    }
    for (const char* letter : {"c", "C"}) {  // a confirmed clear keeps the loop going
        PanelLoop loop;
        loop.machine.memory.put_cell(3, 100, 'A', 0x1C);
        loop.place_pointer(40, 4);
        // The question takes j as a yes, as it takes y in the menu test. The move out of the panel
        // is needed here because the loop goes on after the clear.
        loop.host.key(letter).key("j");
        loop.leave();
        EXPECT_TRUE(loop.run());
        EXPECT_TRUE(loop.host.exhausted());
        EXPECT_EQ(loop.scenario.char_at(3, 100), ' ');
    }
    for (const char* letter : {"q", "Q"}) {
        PanelLoop loop;
        loop.place_pointer(40, 4);
        // The n declines and the loop continues, so the same letter asks again, and Y then ends
        // the program. The exception passes through run().
        loop.host.key(letter).key("n").key(letter).key("Y");
        EXPECT_THROW(loop.run(), ProgramEnd);
    }
    for (const char* letter : {"g", "G"}) {  // keys typed on the page are handled afterwards
        PanelLoop loop;
        loop.place_pointer(40, 4);
        // The greetings leave typed keys in the queue. The b arrives while the page is up, the
        // click closes it, and the loop then reads the b and switches blinking on.
        loop.host.key(letter).key("b").click(kLeft, 40, 4);
        loop.leave();
        EXPECT_TRUE(loop.run());
        EXPECT_TRUE(loop.editor.blink_flag);
        EXPECT_TRUE(loop.machine.driver.pointer_visible());
    }
}

// In this loop Page Up raises the view line and Page Down lowers it, one line at a time and within
// 50 to 182.
TEST(PanelLoop, ScrollKeysRunTheReverseWayWithinTheLimits) {
    const struct {
        int view_line;
        int code;
        int expected;
    } cases[] = {
        {50, scan_code::kPageUp, 51},   {181, scan_code::kPageUp, 182},
        {182, scan_code::kPageUp, 182}, {51, scan_code::kPageDown, 50},
        {50, scan_code::kPageDown, 50}, {182, scan_code::kPageDown, 181},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "view " << c.view_line << " code " << c.code);
        PanelLoop loop;
        auto& memory = loop.machine.memory;
        loop.editor.view.line = c.view_line;
        for (int line = kFirstViewLine; line < kDisplayLines; ++line)
            memory.put_cell(0, line, line, 0x07);  // each store line tagged with its number
        // The window is loaded after the lines are tagged, so column 0 of its first row shows the
        // number of the view line.
        load_window(memory, loop.editor.view);
        const int stored_before = loop.scenario.char_at(5, c.view_line);
        // Painted after the load, so it differs from the store. Whether it turns up there later
        // tells if the window was stored.
        memory.put_cell(5, kEditWindowFirstLine, 'W', 0x3B);  // painted in the window only
        loop.place_pointer(40, 4);
        loop.host.extended(c.code);
        loop.leave();
        EXPECT_TRUE(loop.run());
        EXPECT_EQ(loop.editor.view.line, c.expected);
        EXPECT_EQ(loop.scenario.char_at(0, kEditWindowFirstLine), c.expected);
        // A step stores the window first; at a limit nothing is transferred.
        const bool moved = c.expected != c.view_line;
        EXPECT_EQ(loop.scenario.char_at(5, c.view_line), moved ? 'W' : stored_before);
        EXPECT_TRUE(loop.machine.driver.pointer_visible());
    }
}

}  // namespace
}  // namespace glyphora
