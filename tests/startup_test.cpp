/*
 * Runs the program's start-up against a scripted host and checks the title screen, the adapter and
 * mouse messages and the editor's first state. A test queues keys, clicks and checks first and
 * then calls run, which plays them in order; a check queued before a key sees the screen while the
 * program still waits for that key. A result of -1 means the script ran out with the program still
 * going, and the 1 without a mouse is the program's own exit status.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/adapter_detection.h"
#include "core/key.h"
#include "core/mouse_driver.h"
#include "core/picture.h"
#include "editor/edit_window.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using glyphora::testing::Scenario;

// Takes rows and columns counted from 1, while display memory counts both from 0.
std::string text_at(const Machine& machine, int row, int column, int length) {
    std::string text;
    for (int x = column - 1; x < column - 1 + length; ++x)
        text.push_back(static_cast<char>(machine.memory.read_char(x, row - 1)));
    return text;
}

TEST(StartUp, TheTitleScreenWaitsForAKeyThenThePictureIsBlank) {
    Scenario s;
    s.host.click(mouse_button::kLeft, 5, 10);  // buttons do not end the wait
    s.host.then([](const Machine& machine) {
        EXPECT_EQ(text_at(machine, 1, 1, 3), "TTT");
        EXPECT_EQ(machine.memory.read_attr(0, 0), 0x1E);
        // The message starts at column 5 and leaves a T of the title on both sides, so it is
        // printed over the title and does not clear the row.
        EXPECT_EQ(text_at(machine, 25, 1, 28), "TTTTCOLOR-ADAPTER FOUND [-)T");
        EXPECT_EQ(machine.memory.read_attr(4, 24), 7);
        EXPECT_EQ(text_at(machine, 24, 1, 29), " 3 -BUTTONED MOUSE FOUND :-)T");
        EXPECT_EQ(machine.memory.read_attr(0, 23), 7);
        EXPECT_FALSE(machine.driver.pointer_visible());
        EXPECT_EQ(machine.console.cursor_row(), 1);  // the key wait's cursor
        EXPECT_EQ(machine.console.cursor_column(), 1);
    });
    s.host.key("\r");

    EXPECT_EQ(s.run(), -1);
    const Editor& editor = s.editor;
    EXPECT_EQ(editor.active_character, 219);
    EXPECT_EQ(editor.active_attribute, 15);
    EXPECT_EQ(editor.view.line, 50);
    EXPECT_FALSE(editor.blink_flag);
    EXPECT_FALSE(editor.sprite_flag);
    EXPECT_FALSE(editor.restart_flag);
    EXPECT_EQ(editor.temporary_file_name, "GLYPHRA.TMP");
    EXPECT_EQ(s.machine.display_kind, DisplayKind::kColour);
    // Offset 1280 is 8 x 160 bytes in, the start of row 9, where the edit window begins; from
    // there to the end of the 200 rows each cell must be a blank in 15.
    for (int offset = 1280; offset < 32000; offset += 2) {
        ASSERT_EQ(s.machine.memory.byte(offset), 32) << offset;
        ASSERT_EQ(s.machine.memory.byte(offset + 1), 15) << offset;
    }
    EXPECT_EQ(s.screen_text(1).substr(0, 6), " CLEAR");
    EXPECT_TRUE(s.machine.driver.pointer_visible());
    EXPECT_FALSE(s.machine.console.cursor_visible());
}

// `glyphora FILE`: the title screen as always, then the picture holds the file from line 1.
TEST(StartUp, APictureFromTheCommandLineIsOpenedAfterTheTitleScreen) {
    Scenario s;
    PictureBytes picture;
    for (std::size_t at = 0; at < picture.size(); at += 2) {
        // Each row of 160 bytes gets one letter, a to z and round again, so that a shift by a line
        // shows up: row 0 is a, row 1 is b, row 26 is a again.
        picture[at] = static_cast<std::uint8_t>('a' + at / 160 % 26);
        picture[at + 1] = 0x1E;
    }
    s.editor.opening_picture = picture;
    s.host.then([](const Machine& machine) {
        EXPECT_EQ(text_at(machine, 1, 1, 3), "TTT") << "the title screen first";
    });
    s.host.key("\r").key(Key::character(26));  // an undo right away has nothing to undo
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.editor.view.line, 50);
    EXPECT_EQ(current_picture(s.machine.memory, s.editor.view), picture);
    EXPECT_EQ(text_at(s.machine, 9, 1, 2), "aa") << "the edit window shows line 1";
    EXPECT_EQ(text_at(s.machine, 10, 1, 2), "bb");
    EXPECT_EQ(s.machine.memory.read_attr(0, 8), 0x1E);
    EXPECT_FALSE(s.editor.opening_picture) << "opened once, not again on a restart";
}

TEST(MouseResetDetect, ReportsTheButtonCountOnRowTwentyFour) {
    Scenario s;
    s.machine.driver = MouseDriver(true, 2);
    // These colours differ from the 7 expected below, so the test also shows that the message does
    // not take over the current ones.
    s.machine.console.set_colours(14, 1);
    s.machine.driver.show();
    mouse_reset_detect(s.machine);
    EXPECT_EQ(s.screen_text(24), " 2 -BUTTONED MOUSE FOUND :-)");
    EXPECT_EQ(s.attr_at(0, 23), 7);
    EXPECT_EQ(s.attr_at(27, 23), 7);
    EXPECT_FALSE(s.machine.driver.pointer_visible()) << "the reset hides the pointer";
}

TEST(StartUp, WithoutAMouseTheProgramEndsOnItsMessage) {
    Scenario s;
    s.machine.driver = MouseDriver(false);
    s.host.key("\r");
    EXPECT_EQ(s.run(), 1);
    EXPECT_EQ(s.screen_text(1), "SORRY, I COULDN'T FIND A MOUSE :-(");
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(s.screen_text(row), "") << row;
    EXPECT_FALSE(s.host.exhausted()) << "the key wait ran";
}

}  // namespace
}  // namespace glyphora
