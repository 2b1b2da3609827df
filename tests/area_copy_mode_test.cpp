/*
 * Runs the area copy mode on scripted mouse and key input and compares the machine's memory with
 * what the script should have left there. A test first fills the screen with cells that can be
 * told apart, then queues the whole script on the host, and only then starts the mode, which uses
 * the script up; checks queued with then() look at the machine in the middle of a drag or between
 * clicks. Copies are followed through three areas of the same memory: the screen, the copy buffer
 * and the picture store behind the scrolled view. A script that does not end the mode comes back
 * as EndOfScript.
 */
#include "tools/area_copy_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/key.h"
#include "editor/edit_window.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

// Source cells hold only the letters A to Z, so in the edit window this character stands for the
// frame alone.
constexpr int kFrame = 178;
constexpr int kLeft = mouse_button::kLeft;
constexpr int kRight = mouse_button::kRight;

// Each source cell holds a character and an attribute of its own.
int source_char(int x, int line) {
    // The character steps by 3 a line and the attribute by 1, so the pair differs for every cell
    // of the blocks filled here, and a copy from the wrong place shows. Cell (5, 11) holds 'A' +
    // 38 % 26, which is 'M', in attribute 17.
    return 'A' + (x + line * 3) % 26;
}
int source_attr(int x, int line) {
    return (x + line) % 128 + 1;
}

// Returns a copy, so a state taken before the mode runs can be held against the memory afterwards.
std::vector<std::uint8_t> bytes_of(const Machine& machine, int first, int count) {
    const auto bytes = machine.memory.bytes();
    return {bytes.begin() + first, bytes.begin() + first + count};
}

// Marks the copy buffer's rectangle area with a byte no source cell holds.
constexpr int kUnwritten = 0xEE;
void mark_copy_buffer(Machine& machine) {
    for (int offset = kCopyRectangleOffset; offset < kPictureStoreOffset; ++offset)
        machine.memory.set_byte(offset, kUnwritten);
}

// Columns x rows of the rectangle the mode copied into the marked buffer.
std::pair<int, int> copied_size(const Machine& machine) {
    // Only the first row and the first column are measured: characters lie 2 bytes apart, rows
    // kLineBytes apart. The bound on columns keeps a row of full width from being counted on into
    // the next.
    int columns = 0;
    while (columns < kColumns &&
           machine.memory.byte(kCopyRectangleOffset + 2 * columns) != kUnwritten)
        ++columns;
    int rows = 0;
    while (kCopyRectangleOffset + rows * kLineBytes < kPictureStoreOffset &&
           machine.memory.byte(kCopyRectangleOffset + rows * kLineBytes) != kUnwritten)
        ++rows;
    return {columns, rows};
}

int frame_cells(const Machine& machine) {
    int count = 0;
    for (int line = kEditWindowFirstLine; line < kScreenLines; ++line)
        for (int x = 0; x < kColumns; ++x)
            if (machine.memory.read_char(x, line) == kFrame) ++count;
    return count;
}

// The area copy mode entered as the X key enters it: pointer hidden, window stored.
class AreaCopyMode : public ::testing::Test {
  protected:
    AreaCopyMode() {
        auto& memory = s.machine.memory;
        s.machine.driver.reset();
        memory.blank_fill();
        for (int line = 8; line <= 13; ++line)
            for (int x = 0; x < 20; ++x)
                memory.put_cell(x, line, source_char(x, line), source_attr(x, line));
        store_window(memory, s.editor.view);
    }

    // Runs the mode; true when it ended by itself, false when the script ran out first.
    bool run_mode() {
        // Checks queued with then() have run by the time the exception arrives, so false says only
        // that nothing in the script ended the mode.
        try {
            area_copy_mode(s.editor);
            return true;
        } catch (const EndOfScript&) {
            return false;
        }
    }

    // Expects the source cell (x0, y0) at screen cell (x, y) and in the picture store.
    void expect_copy(int x, int y, int x0, int y0) const {
        // From screen row to picture line: with the view at 50, row 20 is 20 - 8 + 50 = 62. The
        // view is read at the time of the call, so this fits only stamps made after the last
        // scroll.
        const int display_line = y - kEditWindowFirstLine + s.editor.view.line;
        for (int line : {y, display_line}) {
            EXPECT_EQ(s.char_at(x, line), source_char(x0, y0)) << x << "," << line;
            EXPECT_EQ(s.attr_at(x, line), source_attr(x0, y0)) << x << "," << line;
        }
    }

    testing::Scenario s;
};

TEST_F(AreaCopyMode, ARightClickFirstEndsTheModeAndKeepsTheBuffer) {
    for (int k = 0; k < 200; ++k) s.machine.memory.set_byte(kCopyRectangleOffset + k, 0x5A);
    const auto buffer = bytes_of(s.machine, kCopyBufferOffset, 4000);
    const auto screen = bytes_of(s.machine, kEditWindowOffset, kEditWindowBytes);
    s.host.then([](const Machine& machine) { EXPECT_TRUE(machine.driver.pointer_visible()); })
        .click(kRight, 10, 10);
    ASSERT_TRUE(run_mode());
    EXPECT_FALSE(s.editor.sprite_flag);
    EXPECT_EQ(bytes_of(s.machine, kCopyBufferOffset, 4000), buffer);
    EXPECT_EQ(bytes_of(s.machine, kEditWindowOffset, kEditWindowBytes), screen);
    // Row 0 lies above the edit window, so the pointer gets there only if the mode no longer
    // confines it.
    s.machine.driver.set_position(0, 0);  // limits widened
    EXPECT_EQ(s.machine.driver.pointer_row(), 0);
}

TEST_F(AreaCopyMode, AClickWithoutMovementCopiesOneCell) {
    mark_copy_buffer(s.machine);
    // Press and release on one cell give a 1 x 1 rectangle, which is copied without a frame being
    // shown. The next two left clicks stamp it, and the right click ends the mode.
    s.host.click(kLeft, 5, 11)
        .then([](const Machine& machine) { EXPECT_EQ(frame_cells(machine), 0); })
        .click(kLeft, 40, 20)
        .click(kLeft, 79, 24)
        .click(kRight, 0, 8);
    ASSERT_TRUE(run_mode());
    EXPECT_EQ(copied_size(s.machine), std::pair(1, 1));
    expect_copy(40, 20, 5, 11);
    expect_copy(79, 24, 5, 11);
    EXPECT_EQ(s.char_at(41, 20), ' ');
    EXPECT_EQ(s.char_at(40, 21), ' ');
    EXPECT_FALSE(s.machine.driver.pointer_visible());
}

TEST_F(AreaCopyMode, DraggingShowsTheFrameAndCopiesTheRectangle) {
    // Console column 10, row 9 to column 14, row 11.
    mark_copy_buffer(s.machine);
    s.host.press(kLeft, 9, 8)
        .move(13, 10)
        .then([](const Machine& machine) {
            // Two rows of 5, and two side cells in the one row between them.
            EXPECT_EQ(frame_cells(machine), 5 + 5 + 2);
            for (int x = 9; x <= 13; ++x) {
                EXPECT_EQ(machine.memory.read_char(x, 8), kFrame) << x;
                EXPECT_EQ(machine.memory.read_attr(x, 8), 0x0F) << x;
                EXPECT_EQ(machine.memory.read_char(x, 10), kFrame) << x;
            }
            EXPECT_EQ(machine.memory.read_char(9, 9), kFrame);
            EXPECT_EQ(machine.memory.read_char(13, 9), kFrame);
            EXPECT_EQ(machine.memory.read_char(11, 9), source_char(11, 9));
            EXPECT_FALSE(machine.driver.pointer_visible());
        })
        .release()
        .then([](const Machine& machine) {
            EXPECT_EQ(frame_cells(machine), 0);
            EXPECT_TRUE(machine.driver.pointer_visible());
        })
        .click(kLeft, 30, 12)
        .key("\x1b");
    ASSERT_TRUE(run_mode());
    EXPECT_EQ(copied_size(s.machine), std::pair(5, 3));
    EXPECT_EQ(frame_cells(s.machine), 0);
    // The edge cells were under the frame during the drag, so finding source cells there shows
    // that the frame was taken away before the copy.
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 4; ++c) expect_copy(30 + c, 12 + r, 9 + c, 8 + r);
    EXPECT_EQ(s.char_at(35, 12), ' ');
    EXPECT_EQ(s.char_at(30, 15), ' ');
    EXPECT_FALSE(s.editor.sprite_flag);
    EXPECT_FALSE(s.machine.driver.pointer_visible());
}

TEST_F(AreaCopyMode, TheFrameFollowsThePointerAndNeedsTwoRowsAndColumns) {
    mark_copy_buffer(s.machine);
    s.host.press(kLeft, 2, 10)
        .move(12, 14)
        .move(6, 12)
        .then([](const Machine& machine) {
            EXPECT_EQ(frame_cells(machine), 5 + 5 + 1 + 1);
            // Column 12 was the right side of the frame drawn for (12, 14); the cell under it has
            // to come back when the frame shrinks.
            EXPECT_EQ(machine.memory.read_char(12, 12), source_char(12, 12));  // old frame gone
        })
        .move(8, 10)  // along the start row
        .then([](const Machine& machine) { EXPECT_EQ(frame_cells(machine), 0); })
        .move(2, 16)  // along the start column
        .then([](const Machine& machine) { EXPECT_EQ(frame_cells(machine), 0); })
        .move(24, 24)  // the bottom row
        .then([](const Machine& machine) { EXPECT_EQ(frame_cells(machine), 2 * 23 + 2 * 13); })
        .release()
        .click(kRight, 0, 8);
    ASSERT_TRUE(run_mode());
    // Columns 2-24 by rows 10-24: the position at the release decides, not the smaller or flat
    // rectangles on the way.
    EXPECT_EQ(copied_size(s.machine), std::pair(23, 15));
}

TEST_F(AreaCopyMode, AFrameOnTheLastTwoRowsScrollsNothing) {
    // A known character fills the divider line, so a frame that scrolled the screen would show by
    // something else standing there.
    for (int x = 0; x < kColumns; ++x) s.machine.memory.put_cell(x, kDividerLine, 196, 0x0F);
    mark_copy_buffer(s.machine);
    s.host.press(kLeft, 2, 23)
        .move(6, 24)
        .then([](const Machine& machine) {
            EXPECT_EQ(frame_cells(machine), 5 + 5);
            EXPECT_EQ(machine.memory.read_char(4, 23), kFrame);
            EXPECT_EQ(machine.memory.read_char(4, 24), kFrame);
            EXPECT_EQ(machine.memory.read_char(0, kDividerLine), 196);
            EXPECT_EQ(machine.memory.read_char(0, kDividerLine - 1), 192);  // panel, unscrolled
        })
        .release()
        .click(kRight, 0, 8);
    ASSERT_TRUE(run_mode());
    EXPECT_EQ(copied_size(s.machine), std::pair(5, 2));
}

// Left of or above the start cell in either direction is enough for an empty copy.
TEST(AreaCopyModeDrag, ADragEndingLeftOfOrAboveItsStartCopiesAndStampsNothing) {
    const struct {
        const char* direction;
        int end_column, end_row;  // start at column 15, row 12
    } drags[] = {
        {"up-left", 10, 9},          {"up-right", 20, 9},    {"down-left", 10, 15},
        {"one column left", 14, 12}, {"one row up", 15, 11},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.direction);
        testing::Scenario s;
        auto& memory = s.machine.memory;
        s.machine.driver.reset();
        memory.blank_fill();
        for (int line = 8; line <= 20; ++line)
            for (int x = 0; x < 30; ++x)
                memory.put_cell(x, line, source_char(x, line), source_attr(x, line));
        store_window(memory, s.editor.view);
        for (int k = 0; k < 2720; ++k) memory.set_byte(kCopyRectangleOffset + k, 0x5A);
        // Neither a right click nor Escape is queued: after the empty drag both left clicks have
        // to leave the mode running with its flag set, and EndOfScript is the expected way out.
        s.host.press(kLeft, 15, 12)
            .move(drag.end_column, drag.end_row)
            .then([](const Machine& machine) { EXPECT_EQ(frame_cells(machine), 0); })
            .release()
            .click(kLeft, 40, 20)
            .click(kLeft, 50, 15);
        const auto screen = bytes_of(s.machine, kEditWindowOffset, kEditWindowBytes);
        const auto buffer = bytes_of(s.machine, kCopyBufferOffset, 4000);
        try {
            area_copy_mode(s.editor);
            ADD_FAILURE() << "the mode ended without the right button or Escape";
        } catch (const EndOfScript&) {
        }
        EXPECT_TRUE(s.editor.sprite_flag);
        EXPECT_EQ(bytes_of(s.machine, kEditWindowOffset, kEditWindowBytes), screen);
        EXPECT_EQ(bytes_of(s.machine, kCopyBufferOffset, 4000), buffer);
    }
}

TEST_F(AreaCopyMode, AStampPastColumn79GoesOnInTheNextRow) {
    // From column 75, ten columns fill 75-79 and go on in columns 0-4 one row down. The second row
    // of the stamp starts at column 75 of row 16, so the two rows do not overlap.
    s.host.press(kLeft, 0, 10).move(9, 11).release().click(kLeft, 75, 15).click(kRight, 0, 8);
    ASSERT_TRUE(run_mode());
    for (int r = 0; r <= 1; ++r) {
        for (int c = 0; c < 5; ++c) {
            expect_copy(75 + c, 15 + r, c, 10 + r);
            expect_copy(c, 16 + r, 5 + c, 10 + r);
        }
    }
    EXPECT_EQ(s.char_at(5, 16), ' ');
    EXPECT_EQ(s.char_at(74, 15), ' ');
}

TEST_F(AreaCopyMode, AStampIsCutAtTheEndOfTheScreen) {
    auto& memory = s.machine.memory;
    // Known bytes where a stamp running past the last screen cell would write.
    for (int k = kCopyBufferOffset; k < kCopyRectangleOffset; ++k) memory.set_byte(k, 0x77);
    s.host.press(kLeft, 0, 10)
        .move(3, 12)
        .release()
        .click(kLeft, 70, 23)
        .click(kLeft, 78, 24)
        .click(kRight, 0, 8);
    const auto past_screen = bytes_of(s.machine, kCopyBufferOffset, 160);
    ASSERT_TRUE(run_mode());
    for (int c = 0; c <= 3; ++c) {
        expect_copy(70 + c, 23, c, 10);  // rows that fit, also in the picture store
        expect_copy(70 + c, 24, c, 11);
    }
    // At (78, 24) only two cells of the stamp's first row fit, as the other two would go on in a
    // row 25 that the screen does not have.
    expect_copy(78, 24, 0, 10);
    expect_copy(79, 24, 1, 10);
    EXPECT_EQ(bytes_of(s.machine, kCopyBufferOffset, 160), past_screen);
    // The third row of the stamp at row 23 would have been picture line 18.
    EXPECT_EQ(memory.read_char(70, kFirstViewLine + 17), ' ');
}

TEST_F(AreaCopyMode, HoldingTheLeftButtonWhileMovingStampsOnEveryCell) {
    // The click copies one cell. The press after it is not released until column 36, so one press
    // stamps the 7 cells from 30 to 36.
    s.host.click(kLeft, 3, 12).press(kLeft, 30, 20);
    for (int x = 31; x <= 36; ++x) s.host.move(x, 20);
    s.host.release().click(kRight, 0, 8);
    ASSERT_TRUE(run_mode());
    for (int x = 30; x <= 36; ++x) expect_copy(x, 20, 3, 12);
}

TEST_F(AreaCopyMode, PageDownAndQScrollForwardPageUpAndIBackward) {
    const struct {
        int view_line;
        Key key;
        int expected_view_line;
    } cases[] = {
        {50, Key::extended(scan_code::kPageDown), 51},
        {50, "Q", 51},
        {50, Key::extended(scan_code::kPageUp), 50},
        {50, "I", 50},
        {50, "q", 50},
        {182, Key::extended(scan_code::kPageDown), 182},
        {182, "Q", 182},
        {182, Key::extended(scan_code::kPageUp), 181},
        {182, "I", 181},
    };
    for (const auto& c : cases) {
        testing::Scenario scenario;
        scenario.machine.driver.reset();
        scenario.editor.view.line = c.view_line;
        // The click makes the copy first, so the keys are tried while a rectangle is ready to
        // stamp.
        scenario.host.click(kLeft, 0, 8).key(c.key).key("\x1b");
        try {
            area_copy_mode(scenario.editor);
        } catch (const EndOfScript&) {
            ADD_FAILURE() << "Escape did not end the mode";
        }
        EXPECT_EQ(scenario.editor.view.line, c.expected_view_line)
            << "from " << c.view_line << " with key " << c.key;
    }
}

TEST_F(AreaCopyMode, AStampAfterAScrollLandsInThePictureWhereItShows) {
    s.host.click(kLeft, 4, 9).extended(scan_code::kPageDown).click(kLeft, 50, 8).key("\x1b");
    ASSERT_TRUE(run_mode());
    EXPECT_EQ(s.editor.view.line, 51);
    EXPECT_EQ(s.char_at(50, 8), source_char(4, 9));
    EXPECT_EQ(s.machine.memory.read_char(50, 51), source_char(4, 9));  // picture line 2
}

TEST_F(AreaCopyMode, ThePanelShowsTheModeAndThePointerPosition) {
    s.host.click(kLeft, 4, 9)
        .move(40, 20)
        .then([](const Machine& machine) {
            const auto text = [&](int column, int count) {
                std::string out;
                for (int x = column - 1; x < column - 1 + count; ++x)
                    out.push_back(static_cast<char>(machine.memory.read_char(x, 6 - 1)));
                return out;
            };
            // The panel counts from 1 within the edit window: column 40 is X 41, and row 20 is 20
            // - 8 + 1 = 13.
            EXPECT_EQ(text(62, 7), " X: 41 ");
            EXPECT_EQ(text(69, 8), "/ Y: 13 ");
        })
        .then([this](const Machine&) {
            EXPECT_EQ(s.screen_text(7).substr(60), ".aCTuaL MoDe:sPRiTe.");
        })
        .click(kRight, 40, 20);
    ASSERT_TRUE(run_mode());
    EXPECT_EQ(s.screen_text(7).substr(60), ".aCTuaL MoDe:NoRMaL.");
}

TEST(AreaCopyModeInTheEditor, TheXKeyCopiesAndStampsUntilTheRightButton) {
    for (const char* letter : {"x", "X"}) {
        SCOPED_TRACE(letter);
        testing::Scenario s;
        // The painted cell (20, 10) is the centre of the rectangle from (19, 9) to (21, 11), so a
        // stamp at (60, 20) puts it at (61, 21).
        s.host
            .keys(" ")  // ends the title screen
            .keys("1")
            .click(kLeft, 20, 10)  // paints character 176 in attribute 15
            .keys(letter)
            .then([&](const Machine&) {
                EXPECT_EQ(s.screen_text(7).substr(60), ".aCTuaL MoDe:sPRiTe.");
            })
            .press(kLeft, 19, 9)
            .move(21, 11)
            .release()
            .click(kLeft, 60, 20)
            .click(kRight, 60, 20)
            .then([](const Machine& machine) { EXPECT_TRUE(machine.driver.pointer_visible()); });
        EXPECT_EQ(s.run(), -1);
        EXPECT_FALSE(s.editor.sprite_flag);
        EXPECT_EQ(s.screen_text(7).substr(60), ".aCTuaL MoDe:NoRMaL.");
        EXPECT_EQ(s.char_at(61, 21), 176);
        EXPECT_EQ(s.attr_at(61, 21), 15);
        EXPECT_EQ(s.char_at(20, 10), 176);
        // Lines count from 1 in screen_text, so 22 is row 21: 61 blanks and then character 176,
        // which is 0xb0, with nothing of the frame in columns 60 and 62.
        EXPECT_EQ(s.screen_text(22), std::string(61, ' ') + "\xb0");  // frame and blanks not kept
        EXPECT_EQ(s.machine.memory.read_char(61, 21 - 8 + kFirstViewLine), 176);  // stored
    }
}

}  // namespace
}  // namespace glyphora
