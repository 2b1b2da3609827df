/*
 * Drives the text typing mode with scripted mouse and keyboard input and checks the cells, cursor,
 * pointer and view it leaves behind. A test first queues events on the scenario's host, then
 * starts the mode, which takes them in order; checks queued with then() run at that point of the
 * script, the others after the mode has ended. Most scripts stop without Escape, so the mode ends
 * by the host's EndOfScript exception. The last test goes through the whole editor instead, to
 * cover the ways into the mode. Cells are counted from 0 and the console cursor from 1.
 */
#include "tools/text_typing_mode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "core/key.h"
#include "editor/edit_window.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

constexpr int kTypingAttribute = 0x1E;  // yellow on blue

// Gives the tests a scenario with no title screen or edit loop around the mode, so the script
// starts with the click that places the cursor.
class TextTypingMode : public ::testing::Test {
  protected:
    TextTypingMode() {
        s.machine.driver.reset();
        // Picture cells now read as blanks while the panel lines stay 0, which lets a test tell an
        // untouched panel cell from a blanked one.
        s.machine.memory.blank_fill();
        s.editor.active_attribute = kTypingAttribute;
    }

    // Runs the mode; true when it ended by itself, false when the script ran out first.
    bool run_mode() {
        // The exception comes out of the mode's wait for input, so whatever was typed before it
        // can still be checked.
        try {
            text_typing_mode(s.editor);
            return true;
        } catch (const EndOfScript&) {
            return false;
        }
    }

    // Counted from 1: a cursor on cell row 8, the top of the edit window, gives 9.
    int cursor_row() const { return s.machine.console.cursor_row(); }
    int cursor_column() const { return s.machine.console.cursor_column(); }

    testing::Scenario s;
};

TEST_F(TextTypingMode, TheLeftClickPlacesTheCursorInsideTheEditWindow) {
    // The right click must leave the mode waiting; had it placed the cursor, the A would stand at
    // 30,15 instead of 0,8.
    s.host
        .click(mouse_button::kRight, 30, 15)  // only the left button places it
        .click(mouse_button::kLeft, 0, 8)
        .then([](const Machine& machine) {
            // Cell row 8 and column 0 are 9 and 1 for the console. By now the pointer has given
            // way to the text cursor.
            EXPECT_EQ(machine.console.cursor_row(), 9);
            EXPECT_EQ(machine.console.cursor_column(), 1);
            EXPECT_TRUE(machine.console.cursor_visible());
            EXPECT_FALSE(machine.driver.pointer_visible());
        })
        .keys("A");
    EXPECT_FALSE(run_mode());
    EXPECT_EQ(s.char_at(0, 8), 'A');
    EXPECT_EQ(s.attr_at(0, 8), kTypingAttribute);
    EXPECT_EQ(s.char_at(30, 15), ' ');
}

TEST_F(TextTypingMode, AClickOnThePanelLandsOnTheFirstWindowRow) {
    // Row 2 is above the window, so the row is raised to 8 while column 12 is kept.
    s.host.click(mouse_button::kLeft, 12, 2).keys("B");
    EXPECT_FALSE(run_mode());
    EXPECT_EQ(s.char_at(12, 8), 'B');
    EXPECT_EQ(s.char_at(12, 2), 0);  // the panel is untouched
}

TEST_F(TextTypingMode, AButtonHeldAtTheStartIsReleasedBeforeTheClickCounts) {
    // The button is already down before the mode starts. If that press counted, the C would land
    // at 10,12 rather than at the later click.
    s.machine.driver.apply_report(mouse_button::kLeft, 10, 12);  // the click that chose TEXT
    s.host.release().click(mouse_button::kLeft, 3, 20).keys("C");
    EXPECT_FALSE(run_mode());
    EXPECT_EQ(s.char_at(3, 20), 'C');
    EXPECT_EQ(s.char_at(10, 12), ' ');
}

TEST_F(TextTypingMode, EightyOneCharactersFromColumnZeroEndInColumn79) {
    std::string line;
    for (int i = 0; i < 80; ++i) line.push_back(static_cast<char>('0' + i % 10));
    // The 80 digits fill columns 0 to 79 and the cursor stays on the last one, so Z replaces the 9
    // written there.
    s.host.click(mouse_button::kLeft, 0, 14).keys(line).keys("Z");
    EXPECT_FALSE(run_mode());
    for (int x = 0; x < 79; ++x) EXPECT_EQ(s.char_at(x, 14), line[x]) << "x " << x;
    EXPECT_EQ(s.char_at(79, 14), 'Z');
    EXPECT_EQ(s.char_at(0, 15), ' ');  // nothing wraps into the next row
    EXPECT_EQ(cursor_row(), 15);
    // The console column stays at 80, its highest value, instead of going on to 81.
    EXPECT_EQ(cursor_column(), 80);
}

TEST_F(TextTypingMode, BackspaceBlanksTheCellBeforeInTheActiveAttribute) {
    // Two coloured letters serve as markers: Q stands just before the cursor and must be blanked,
    // R stands in column 0 where Backspace has nothing before it.
    s.machine.memory.put_cell(4, 10, 'Q', 0x4F);
    s.machine.memory.put_cell(0, 11, 'R', 0x4F);
    s.host.click(mouse_button::kLeft, 5, 10)
        .key("\b")
        .then([](const Machine& machine) {
            EXPECT_EQ(machine.memory.read_char(4, 10), ' ');
            EXPECT_EQ(machine.memory.read_attr(4, 10), kTypingAttribute);
            // The cursor has stepped back from console column 6 to 5, onto the blanked cell.
            EXPECT_EQ(machine.console.cursor_column(), 5);
        })
        .click(mouse_button::kLeft, 0, 11)  // ignored: the mouse is not read again
        .extended(scan_code::kHome)
        .extended(scan_code::kDown)
        .key("\b");  // at column 0: nothing
    EXPECT_FALSE(run_mode());
    EXPECT_EQ(s.char_at(0, 11), 'R');
    EXPECT_EQ(s.attr_at(0, 11), 0x4F);
    // Home and Down lead from cell row 10 to row 11, console row 12. Had the second click moved
    // the cursor to row 11, Down would have ended one row lower.
    EXPECT_EQ(cursor_row(), 12);
    EXPECT_EQ(cursor_column(), 1);
}

TEST_F(TextTypingMode, EnterGoesToTheNextRowExceptOnTheLastOne) {
    // Row 23 is the last but one, so the first Enter still has a row to go to and the second has
    // none.
    s.host.click(mouse_button::kLeft, 7, 23)
        .key("\r")
        .then([](const Machine& machine) {
            EXPECT_EQ(machine.console.cursor_row(), 25);
            EXPECT_EQ(machine.console.cursor_column(), 1);
        })
        .extended(scan_code::kEnd)
        .key("\r");
    EXPECT_FALSE(run_mode());
    EXPECT_EQ(cursor_row(), 25);
    // On the last row Enter does not even return to the first column: the cursor stays where End
    // put it.
    EXPECT_EQ(cursor_column(), 80);
}

TEST_F(TextTypingMode, ControlCharactersAreTypedAsThemselves) {
    // The zero byte needs the counted constructor, since a string made from the literal "\0" would
    // be empty and have no first character.
    const std::string typed[] = {"\t", "\x01", "\x1a", "\x7f", std::string(1, '\0'), "\xdb"};
    s.host.click(mouse_button::kLeft, 20, 16);
    for (const auto& key : typed) s.host.key(key);
    EXPECT_FALSE(run_mode());
    for (int i = 0; i < 6; ++i) {
        // Without the cast 0xDB would be negative where char is signed and would not match the
        // cell's 219.
        EXPECT_EQ(s.char_at(20 + i, 16), static_cast<unsigned char>(typed[i][0])) << "key " << i;
        EXPECT_EQ(s.attr_at(20 + i, 16), kTypingAttribute);
    }
    // Six characters from cell 20 leave the cursor on cell 26, console column 27, so none of them
    // moved it in a way of its own.
    EXPECT_EQ(cursor_column(), 27);
}

TEST_F(TextTypingMode, CursorKeysMoveWithinTheEditWindow) {
    // Each direction has a free move; Left, Right, Up and Down also have one at the window's edge,
    // columns 0 and 79 and rows 8 and 24, where the cursor must stay.
    const struct {
        int scan_code, column, row, expected_column, expected_row;  // 0-based cells
    } cases[] = {
        {scan_code::kHome, 40, 12, 0, 12},   {scan_code::kEnd, 40, 12, 79, 12},
        {scan_code::kLeft, 40, 12, 39, 12},  {scan_code::kLeft, 0, 12, 0, 12},
        {scan_code::kRight, 40, 12, 41, 12}, {scan_code::kRight, 79, 12, 79, 12},
        {scan_code::kUp, 40, 12, 40, 11},    {scan_code::kUp, 40, 8, 40, 8},
        {scan_code::kDown, 40, 12, 40, 13},  {scan_code::kDown, 40, 24, 40, 24},
    };
    for (const auto& c : cases) {
        // A new scenario for each case keeps the cursor, the script and the view from carrying
        // over; the fixture's own is not used here.
        testing::Scenario scenario;
        scenario.machine.driver.reset();
        scenario.host.click(mouse_button::kLeft, c.column, c.row).extended(c.scan_code);
        try {
            text_typing_mode(scenario.editor);
        } catch (const EndOfScript&) {
        }
        EXPECT_EQ(scenario.machine.console.cursor_column(), c.expected_column + 1)
            << "scan code " << c.scan_code << " at " << c.column << "," << c.row;
        EXPECT_EQ(scenario.machine.console.cursor_row(), c.expected_row + 1)
            << "scan code " << c.scan_code << " at " << c.column << "," << c.row;
    }
}

TEST_F(TextTypingMode, FunctionKeysInsertAndDeleteDoNothing) {
    s.host.click(mouse_button::kLeft, 10, 10).keys("x");
    // Codes come after x and before y, so a code that typed something or moved the cursor would
    // keep y from landing right beside x.
    for (int code : {scan_code::kF1, 60, 68, scan_code::kF11, scan_code::kF12, scan_code::kInsert,
                     scan_code::kDelete, 30})
        s.host.extended(code);
    s.host.keys("y");
    EXPECT_FALSE(run_mode());
    EXPECT_EQ(s.char_at(10, 10), 'x');
    EXPECT_EQ(s.char_at(11, 10), 'y');
    EXPECT_EQ(s.char_at(12, 10), ' ');
    // The view must not have scrolled either.
    EXPECT_EQ(s.editor.view.line, kFirstViewLine);
}

TEST_F(TextTypingMode, EscapeHidesTheCursorAndLeavesTheStoreAlone) {
    s.host.click(mouse_button::kLeft, 2, 9).keys("Hi").key("\x1b");
    // The mode has to return by itself here; with false the checks below would describe a mode
    // still waiting for keys.
    ASSERT_TRUE(run_mode());
    EXPECT_FALSE(s.machine.console.cursor_visible());
    EXPECT_FALSE(s.machine.driver.pointer_visible());
    EXPECT_EQ(s.char_at(2, 9), 'H');
    EXPECT_EQ(s.char_at(3, 9), 'i');
    // Window row 8 shows the view's first line, so row 9 belongs to the line after it. The letters
    // are in the window while that line is still blank in the store.
    EXPECT_EQ(s.machine.memory.read_char(2, kFirstViewLine + 1), ' ');  // not stored
    s.machine.driver.set_position(0, 0);                                // limits widened
    // Row 0 lies above the edit window, so reading it back shows that the pointer is no longer
    // held inside the window.
    EXPECT_EQ(s.machine.driver.pointer_row(), 0);
}

TEST_F(TextTypingMode, PageUpMovesThePictureUpUnderTheCursorWithinTheViewLimits) {
    // In this mode Page Up raises the view line and Page Down lowers it. 50 and 182 are the two
    // ends, so each key has one case that moves and one that is stopped.
    const struct {
        int view_line, scan_code, expected_view_line;
    } cases[] = {
        {50, scan_code::kPageUp, 51},
        {50, scan_code::kPageDown, 50},
        {182, scan_code::kPageUp, 182},
        {182, scan_code::kPageDown, 181},
    };
    for (const auto& c : cases) {
        testing::Scenario scenario;
        Machine& machine = scenario.machine;
        machine.driver.reset();
        machine.memory.blank_fill();
        scenario.editor.view.line = c.view_line;
        // The view line was set by hand, so the window must be filled from it before the mode
        // starts.
        load_window(machine.memory, scenario.editor.view);
        scenario.host.click(mouse_button::kLeft, 0, 8).keys("T").extended(c.scan_code);
        try {
            text_typing_mode(scenario.editor);
        } catch (const EndOfScript&) {
        }
        // Gives 1, 0, 0 and -1 for the four cases.
        const int moved = c.expected_view_line - c.view_line;
        EXPECT_EQ(scenario.editor.view.line, c.expected_view_line) << "from " << c.view_line;
        // The typed cell reached the store when the view moved, and moves with the picture.
        EXPECT_EQ(machine.memory.read_char(0, c.view_line), moved != 0 ? 'T' : ' ');
        // After a move of 1 the T would be on row 7, above the window, where the cell reads 0;
        // after -1 it is on row 9, and without a move it stays on row 8.
        EXPECT_EQ(machine.memory.read_char(0, 8 - moved), moved <= 0 ? 'T' : 0);
        EXPECT_EQ(machine.console.cursor_row(), 9);  // the cursor stays on its screen cell
        EXPECT_FALSE(machine.driver.pointer_visible());
    }
}

TEST_F(TextTypingMode, MouseClicksWhileTypingAreIgnored) {
    // The script mixes clicks, a held button, a move and both buttons at once between two letters.
    // If any of them moved the cursor, b would not follow a directly.
    s.host.click(mouse_button::kLeft, 30, 15)
        .keys("a")
        .click(mouse_button::kRight, 31, 15)
        .press(mouse_button::kRight, 5, 20)
        .move(6, 21)
        .buttons(mouse_button::kLeft | mouse_button::kRight)
        .release()
        .click(mouse_button::kLeft, 50, 10)
        .keys("b")
        .then([](const Machine& machine) { EXPECT_FALSE(machine.driver.pointer_visible()); });
    EXPECT_FALSE(run_mode());
    EXPECT_EQ(s.char_at(30, 15), 'a');
    EXPECT_EQ(s.char_at(31, 15), 'b');
    for (const auto& [x, line] : {std::pair{5, 20}, {6, 21}, {50, 10}})
        EXPECT_EQ(s.char_at(x, line), ' ') << x << "," << line;
    EXPECT_EQ(cursor_row(), 16);
    // Two letters from cell 30 leave the cursor on cell 32, console column 33.
    EXPECT_EQ(cursor_column(), 33);
}

// T in the edit loop, t or T in the panel loop and the TEXT entry of the menu bar. After the
// panel ways the loops go on with the mouse state the mode left: the word is not painted over.
TEST(TextTypingModeInTheEditor, EveryWayInTypesAtTheClickInTheActiveColours) {
    // The panel ways first move the pointer to row 4, above the edit window, so that the panel
    // loop reads the key. The TEXT entry is tried at both ends, columns 7 and 12.
    const struct {
        const char* way;
        std::function<void(ScriptedHost&)> start;
    } ways[] = {
        {"edit loop t", [](ScriptedHost& host) { host.keys("t"); }},
        {"edit loop T", [](ScriptedHost& host) { host.keys("T"); }},
        {"panel t", [](ScriptedHost& host) { host.move(40, 4).keys("t"); }},
        {"panel T", [](ScriptedHost& host) { host.move(40, 4).keys("T"); }},
        {"TEXT entry, first column",
         [](ScriptedHost& host) { host.move(7, 0).click(mouse_button::kLeft, 7, 0); }},
        {"TEXT entry, last column",
         [](ScriptedHost& host) { host.move(12, 0).click(mouse_button::kLeft, 12, 0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        testing::Scenario s;
        s.host.keys(" ");  // ends the title screen
        way.start(s.host);
        // From here the script is the same for each way in, so the checks below need no cases.
        s.host.click(mouse_button::kLeft, 10, 12)
            .keys("Hello")
            .key("\x1b")
            .then([](const Machine& machine) {
                EXPECT_FALSE(machine.console.cursor_visible());
                // Outside the mode the pointer is back, the reverse of the state while typing.
                EXPECT_TRUE(machine.driver.pointer_visible());
            });
        EXPECT_EQ(s.run(), -1);
        // Screen rows are counted from 1 here, so 13 is the cell row 12 that was clicked.
        EXPECT_EQ(s.screen_text(13), "          Hello");
        for (int x = 10; x < 15; ++x) EXPECT_EQ(s.attr_at(x, 12), kStartAttribute);
        EXPECT_EQ(s.screen_text(1).substr(0, 6), " CLEAR");  // the panel is drawn again
    }
}

}  // namespace
}  // namespace glyphora
