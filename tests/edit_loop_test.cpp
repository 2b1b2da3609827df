/*
 * Plays scripted keys and mouse reports through the edit loop and compares display memory, pointer
 * and editor state afterwards. A test queues its whole script on the host of a Scenario and then
 * calls run(); checks that belong in the middle of a script go into `then`. One test skips the
 * script and calls edit_pass itself, to see what a single pass does. Cells given to the host and
 * to char_at or attr_at count from 0, whereas text_at counts from 1.
 */
#include "app/edit_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/key.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using glyphora::testing::Scenario;

constexpr int kLeft = mouse_button::kLeft;
constexpr int kRight = mouse_button::kRight;

std::string text_at(const Machine& machine, int row, int column, int length) {
    std::string text;
    for (int x = column - 1; x < column - 1 + length; ++x)
        text.push_back(static_cast<char>(machine.memory.read_char(x, row - 1)));
    return text;
}

// Row 6 from column 62: " X:" and the column, then "/ Y:" and the picture line at column 69.
std::string readout(const Machine& machine) {
    return text_at(machine, 6, 62, 18);
}

// The editor past its title screen, ready for a script of edit-loop input.
class EditLoop : public ::testing::Test {
  protected:
    EditLoop() { host.key("\r"); }
    // A failed ASSERT leaves only this helper, so the checks after run() in the test still
    // execute.
    void run() { ASSERT_EQ(s.run(), -1); }
    int pointer_column() const { return s.machine.driver.pointer_column(); }
    int pointer_row() const { return s.machine.driver.pointer_row(); }

    Scenario s;
    // Declared below s because members are initialised in declaration order and this one refers
    // into s.
    ScriptedHost& host = s.host;
};

TEST_F(EditLoop, LeftButtonPaintsTheCellUnderThePointer) {
    host.press(kLeft, 0, 8).release();
    run();
    // A line is 80 cells of 2 bytes, so cell (0, 8) starts at 8 * 160 = 1280, with the character
    // first and its attribute after it.
    EXPECT_EQ(s.machine.memory.byte(1280), 219);
    EXPECT_EQ(s.machine.memory.byte(1281), 15);
    EXPECT_EQ(readout(s.machine), " X: 1  / Y: 1     ");
    EXPECT_EQ(s.attr_at(61, 5), 0x0F);
}

TEST_F(EditLoop, ADragPaintsEveryReportedCellAndNothingBetween) {
    const int cells[][2] = {{10, 12}, {11, 12}, {13, 13}, {13, 15}, {70, 24}};
    host.press(kLeft, cells[0][0], cells[0][1]);
    for (const auto& cell : cells) host.move(cell[0], cell[1]);
    host.release();
    run();
    for (const auto& cell : cells) EXPECT_EQ(s.char_at(cell[0], cell[1]), 219) << cell[0];
    EXPECT_EQ(s.char_at(12, 12), 32);
    EXPECT_EQ(s.char_at(13, 14), 32);
}

TEST_F(EditLoop, RightButtonErasesToABlackBlank) {
    host.click(kLeft, 5, 10).press(kRight, 5, 10).move(6, 10).release();
    run();
    for (int x : {5, 6}) {
        EXPECT_EQ(s.char_at(x, 10), 32);
        // An erased cell gets attribute 0, unlike a fresh blank, which has 15 as the untouched
        // neighbour shows.
        EXPECT_EQ(s.attr_at(x, 10), 0);
    }
    EXPECT_EQ(s.attr_at(7, 10), 15);
}

TEST_F(EditLoop, BothButtonsNeitherPaintNorErase) {
    host.press(kLeft | kRight, 5, 10).move(6, 10).release();
    run();
    for (int x : {5, 6}) EXPECT_EQ(s.attr_at(x, 10), 15);
}

TEST_F(EditLoop, TheDividerIsNeitherPaintedNorErasedNorReadOut) {
    host.move(9, 20).press(kLeft, 3, 7).move(4, 7).release().press(kRight, 5, 7).release();
    host.keys(" ");
    run();
    for (int x = 3; x <= 5; ++x) {
        EXPECT_EQ(s.char_at(x, 7), 196);
        EXPECT_EQ(s.attr_at(x, 7), 0x0F);
    }
    EXPECT_EQ(pointer_column(), 5);  // the space did not step
    EXPECT_EQ(readout(s.machine), " X: 10 / Y: 13    ");
}

TEST_F(EditLoop, SpacePaintsAndStepsRightUpToTheLastColumn) {
    // Four spaces for three cells: the first three paint 77, 78 and 79, and the fourth finds the
    // pointer already held at 79.
    host.move(77, 10).keys("1    ");
    run();
    for (int x = 77; x <= 79; ++x) EXPECT_EQ(s.char_at(x, 10), 176) << x;
    EXPECT_EQ(s.char_at(76, 10), 32);
    EXPECT_EQ(pointer_column(), 79);
    EXPECT_EQ(pointer_row(), 10);
}

TEST_F(EditLoop, ShadeKeysChooseTheActiveCharacterOnly) {
    const std::pair<char, int> shades[] = {{'1', 176}, {'2', 177}, {'3', 178}, {'4', 219}};
    int x = 1;
    for (const auto& [key, character] : shades)
        host.keys(std::string(1, key)).click(kLeft, x++, 10);
    run();
    x = 1;
    for (const auto& [key, character] : shades) EXPECT_EQ(s.char_at(x++, 10), character) << key;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s.char_at(45 + 3 * k, 5), shades[k].second);
    EXPECT_EQ(s.editor.active_attribute, 15);
}

TEST_F(EditLoop, BlinkKeyTogglesThePalette) {
    // The check runs between the two key presses. Blink is bit 7 of an attribute, so swatch 14
    // reads 128 + 14 = 142 while it is on.
    host.keys("B").then([this](const Machine& machine) {
        EXPECT_TRUE(s.editor.blink_flag);
        for (int k = 0; k < 16; ++k) EXPECT_EQ(machine.memory.read_attr(2 * k, 2), 128 + k);
    });
    host.keys("b");
    run();
    EXPECT_FALSE(s.editor.blink_flag);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(s.attr_at(2 * k + 1, 1), k);
    EXPECT_TRUE(s.machine.driver.pointer_visible());
}

TEST(EditPass, ARightButtonPassThatReadsAKeyErasesNothing) {
    Scenario s;
    s.machine.driver.apply_report(kRight, 5, 10);
    s.machine.memory.put_cell(5, 10, 'A', 7);
    s.machine.keyboard.push("1");
    bool stroke_painted = false;
    // The waiting key takes this pass, so the held button does not act. It is still down in the
    // next pass, which erases.
    edit_pass(s.editor, stroke_painted);
    EXPECT_EQ(s.char_at(5, 10), 'A');
    EXPECT_EQ(s.editor.active_character, 176);
    edit_pass(s.editor, stroke_painted);
    EXPECT_EQ(s.char_at(5, 10), 32);
    EXPECT_EQ(s.attr_at(5, 10), 0);
}

struct PointerCase {
    const char* name;
    int column, row;        // pointer before the keys
    std::vector<Key> keys;  // after two PgDn, so the view starts at 52
    int expected_column, expected_row, expected_view;
    bool click_after_keys = false;  // ends a page that waits for a button
};

const Key kUp = Key::extended(scan_code::kUp);
const Key kDown = Key::extended(scan_code::kDown);
const Key kLeftKey = Key::extended(scan_code::kLeft);
const Key kRightKey = Key::extended(scan_code::kRight);
const Key kHome = Key::extended(scan_code::kHome);
const Key kEnd = Key::extended(scan_code::kEnd);
const Key kPageUp = Key::extended(scan_code::kPageUp);
const Key kPageDown = Key::extended(scan_code::kPageDown);
const Key kEscapeKey = Key::character(kEscape);

TEST(EditLoopKeys, CursorScrollAndLetterKeysByTheirLastCode) {
    // Capital letters share their ASCII codes with the scan codes of cursor keys: `P` and Down are
    // both 80, `G` and Home both 71. A capital therefore moves like that key, after its own
    // command if it has one; the lower case letters do not.
    const PointerCase cases[] = {
        {"Up", 40, 15, {kUp}, 40, 14, 52},
        {"Down", 40, 15, {kDown}, 40, 16, 52},
        {"Left", 40, 15, {kLeftKey}, 39, 15, 52},
        {"Right", 40, 15, {kRightKey}, 41, 15, 52},
        {"Home", 40, 15, {kHome}, 0, 15, 52},
        {"End asks for column 80", 40, 15, {kEnd}, 79, 15, 52},
        {"PgDn", 40, 15, {kPageDown}, 40, 15, 53},
        {"PgUp", 40, 15, {kPageUp}, 40, 15, 51},
        {"Left at the edge", 0, 15, {kLeftKey}, 0, 15, 52},
        {"Right at the edge", 79, 15, {kRightKey}, 79, 15, 52},
        {"Down on the last row", 40, 24, {kDown}, 40, 24, 52},
        {"Up onto the divider", 40, 8, {kUp}, 40, 7, 52},
        // From the divider into the panel, whose loop runs PgUp the other way.
        {"Up from the divider", 40, 7, {kUp, kPageUp}, 40, 6, 53},
        {"G after the greetings", 40, 15, {"G"}, 0, 15, 52, true},
        {"g only shows the greetings", 40, 15, {"g"}, 40, 15, 52, true},
        {"P", 40, 15, {"P"}, 40, 16, 52},
        {"K", 40, 15, {"K"}, 39, 15, 52},
        {"M", 40, 15, {"M"}, 41, 15, 52},
        {"O", 40, 15, {"O"}, 79, 15, 52},
        {"I", 40, 15, {"I"}, 40, 15, 51},
        {"H after the hotkey list", 40, 15, {"H", kEscapeKey}, 40, 14, 52},
        {"Q after declining", 40, 15, {"Q", "n"}, 40, 15, 53},
        {"lower case", 40, 15, {"p", "k", "m", "o", "i"}, 40, 15, 52},
        {"h only shows the list", 40, 15, {"h", kEscapeKey}, 40, 15, 52},
        {"q only asks", 40, 15, {"q", "n"}, 40, 15, 52},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        // Two pages bring the view from 50 to 52. At 50 a PgUp would be refused, so its step could
        // not be seen.
        s.host.key("\r").extended(scan_code::kPageDown).extended(scan_code::kPageDown);
        s.host.move(c.column, c.row);
        for (const Key& key : c.keys) s.host.key(key);
        // The click reports the starting cell again, so column 0 in the `G` case comes from the
        // Home step taken after the page is left.
        if (c.click_after_keys) s.host.click(kLeft, c.column, c.row);
        ASSERT_EQ(s.run(), -1);
        EXPECT_EQ(s.machine.driver.pointer_column(), c.expected_column);
        EXPECT_EQ(s.machine.driver.pointer_row(), c.expected_row);
        EXPECT_EQ(s.editor.view.line, c.expected_view);
        EXPECT_TRUE(s.machine.driver.pointer_visible());
    }
}

TEST_F(EditLoop, AScrollStepStoresTheWindowFirst) {
    host.keys("1").click(kLeft, 3, 8).keys("2").click(kLeft, 3, 9);
    host.extended(scan_code::kPageDown);
    run();
    EXPECT_EQ(s.editor.view.line, 51);
    EXPECT_EQ(s.editor.view.offset(), 8160);
    EXPECT_EQ(s.machine.memory.byte(8000 + 6), 176);  // picture line 1
    EXPECT_EQ(s.char_at(3, 8), 177);
}

TEST_F(EditLoop, ScrollingStopsAtBothEndsWithoutATransfer) {
    host.click(kLeft, 3, 8).extended(scan_code::kPageUp);
    // The view runs from 50 to 182, so 132 pages reach the end and the other 8 are refused.
    for (int k = 0; k < 140; ++k) host.extended(scan_code::kPageDown);
    host.then([](const Machine& machine) { EXPECT_EQ(machine.memory.byte(8000 + 6), 219); });
    // Painted at the last view, where the next page is refused: the cell shows on the screen while
    // its place in the store stays blank.
    host.keys("2").click(kLeft, 5, 8).extended(scan_code::kPageDown);
    run();
    EXPECT_EQ(s.editor.view.line, 182);
    EXPECT_EQ(s.machine.memory.byte(182 * 160 + 10), 32);  // the window was not stored
    EXPECT_EQ(s.char_at(5, 8), 177);
    EXPECT_TRUE(s.machine.driver.pointer_visible());
}

TEST(EditLoopReadout, ShowsTheColumnAndThePictureLine) {
    const struct {
        int page_downs, column, row;
        const char* text;
    } cases[] = {
        {1, 0, 8, " X: 1  / Y: 2     "},
        {0, 79, 24, " X: 80 / Y: 17    "},
        {132, 0, 24, " X: 1  / Y: 149   "},
        {132, 41, 8, " X: 42 / Y: 133   "},
    };
    for (const auto& c : cases) {
        Scenario s;
        s.host.key("\r");
        for (int k = 0; k < c.page_downs; ++k) s.host.extended(scan_code::kPageDown);
        s.host.move(c.column, c.row);
        ASSERT_EQ(s.run(), -1);
        EXPECT_EQ(readout(s.machine), c.text);
    }
}

// The view scrolled back from the panel, where no readout is written: a shorter number must
// not leave digits of the longer one behind it.
TEST_F(EditLoop, AShorterReadoutLeavesNoDigitsOfTheLastOne) {
    for (int k = 0; k < 132; ++k) host.extended(scan_code::kPageDown);
    host.move(79, 24).then(
        [](const Machine& machine) { EXPECT_EQ(readout(machine), " X: 80 / Y: 149   "); });
    host.move(40, 3);
    for (int k = 0; k < 132; ++k) host.extended(scan_code::kPageDown);  // backward in the panel
    host.move(0, 8);
    run();
    EXPECT_EQ(s.editor.view.line, 50);
    EXPECT_EQ(readout(s.machine), " X: 1  / Y: 1     ");
}

}  // namespace
}  // namespace glyphora
