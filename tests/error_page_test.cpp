/*
 * Makes the editor fail, at its start and while it runs, and checks the error page, the way out of
 * it and the state the restart leaves. A missing or shortened title image causes the start
 * failures; the later ones are thrown by `then` callbacks in the middle of a script. The whole
 * script is queued before run() plays it through every restart. The view and the picture outlast a
 * failure, while the active character, the colours and blinking return to their defaults.
 */
#include "editor/error_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/failure.h"
#include "core/key.h"
#include "editor/edit_window.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using glyphora::testing::Scenario;

// Indexed by row - 1. Empty entries are compared too, as rows that must be blank.
const char* const kPage[] = {
    "",
    "Some secondz ago, there crashed sumthing in ya system...",
    "...perhaps you entered a file-name _with_ extension ???",
    "Remember: Just enter the name, the extension is added",
    "by GLYPHORA pro automatically !",
    "",
    nullptr,  // the code line
    "",
    "PRESS THE RIGHT MOUSE-BUTTON TO RESTART",
    "",
    "aND rEMEMBER: gLYPHORa pRo nEEDz gLYpHRa.oVl !",
};

void expect_page(const Scenario& scenario, int code) {
    for (int row = 1; row <= 11; ++row) {
        const char* line = kPage[row - 1];
        const std::string expected = line ? line : "The error-code is: " + std::to_string(code);
        EXPECT_EQ(scenario.screen_text(row), expected) << "row " << row;
    }
    EXPECT_EQ(scenario.screen_text(12), "");
}

// Two cells tell the screens apart: the error page leaves rows 1 and 8 blank, where the editor has
// a letter and its divider.
bool editor_shown(const Machine& machine) {
    return machine.memory.read_char(1, 0) == 'C' && machine.memory.read_char(0, 7) == 196;
}

// The edit window and the whole picture store hold blanks in attribute 15, as the blank fill
// leaves them.
void expect_fresh_picture(const Scenario& scenario) {
    for (int line = kEditWindowFirstLine; line < kScreenLines; ++line) {
        for (int x = 0; x < kColumns; ++x) {
            // ASSERT leaves the helper at the first wrong cell, which keeps one bad fill from
            // reporting thousands.
            ASSERT_EQ(scenario.char_at(x, line), ' ') << x << "," << line;
            ASSERT_EQ(scenario.attr_at(x, line), kBlankFillAttribute) << x << "," << line;
        }
    }
    for (int offset = kPictureStoreOffset; offset < kDisplayBytes; offset += 2) {
        ASSERT_EQ(scenario.machine.memory.byte(offset), kBlankCharacter) << offset;
        ASSERT_EQ(scenario.machine.memory.byte(offset + 1), kBlankFillAttribute) << offset;
    }
}

// The title image is missing: the first start fails with 53 before the mouse is reset.
class MissingTitle : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the directory exists by now, and no test has
    // started the editor yet.
    MissingTitle() { std::filesystem::remove(scenario.directory.path() / "GLYPHRA.OVL"); }
    Scenario scenario;
};

TEST_F(MissingTitle, OnlyTheRightButtonAloneRestarts) {
    ScriptedHost& host = scenario.host;
    host.then([&](const Machine&) { expect_page(scenario, 53); });
    host.click(mouse_button::kLeft, 10, 12);
    host.click(mouse_button::kLeft | mouse_button::kRight, 10, 12);
    host.then([](const Machine& machine) { EXPECT_FALSE(editor_shown(machine)); });
    host.press(mouse_button::kRight, 10, 12);
    // The button is still down here; the page is left only with the release queued next.
    host.then([&](const Machine& machine) {
        EXPECT_FALSE(scenario.editor.restart_flag) << "restarted before the release";
        EXPECT_FALSE(editor_shown(machine));
    });
    host.release();

    EXPECT_EQ(scenario.run(), -1);
    EXPECT_TRUE(scenario.editor.restart_flag);
    EXPECT_TRUE(editor_shown(scenario.machine));
    EXPECT_TRUE(scenario.machine.driver.pointer_visible());
    EXPECT_EQ(scenario.editor.view.line, 50);
    // the window is reloaded from the store, not left with the page's text, and the picture is
    // as fresh as after a good start: blanks in attribute 15
    expect_fresh_picture(scenario);
}

TEST(FailedStart, ATruncatedTitleImageLeavesNoneOfItsCellsInThePicture) {
    Scenario scenario;
    {
        // The inner block closes the stream, so the file is complete before run() reads it. The
        // cells make 8000 * 2 = 16000 bytes, enough to reach into the picture store at 8000 if
        // they stayed in display memory.
        std::ofstream out(scenario.directory.path() / "GLYPHRA.OVL", std::ios::binary);
        const unsigned char header[7] = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x7D};  // 32000
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        for (int cell = 0; cell < 8000; ++cell) out << "T\x1E";  // half of it
    }
    scenario.host.then([&](const Machine&) { expect_page(scenario, 54); });
    scenario.host.click(mouse_button::kRight, 10, 12);
    EXPECT_EQ(scenario.run(), -1);
    ASSERT_TRUE(editor_shown(scenario.machine));
    expect_fresh_picture(scenario);
}

TEST_F(MissingTitle, AKeyTypedOnThePageIsHandledAfterTheRestart) {
    scenario.host.keys("2").click(mouse_button::kRight, 10, 12);
    scenario.host.click(mouse_button::kLeft, 3, 10);
    scenario.run();
    // A restart sets the character to 219, so 177 means the key was kept and handled afterwards.
    EXPECT_EQ(scenario.editor.active_character, 177);
    EXPECT_EQ(scenario.char_at(3, 10), 177);
}

// A failure raised from inside the input wait, as from any depth of the running command.
ScriptedHost::Check fail_with(int code) {
    // The code is captured by value because the check runs after this call has returned.
    return [code](const Machine&) { throw Failure(code); };
}

TEST_F(MissingTitle, EveryFailureShowsThePageAndRestartsAgain) {
    ScriptedHost& host = scenario.host;
    Editor& editor = scenario.editor;
    host.click(mouse_button::kRight, 10, 12);
    host.extended(scan_code::kPageDown).extended(scan_code::kPageDown);
    host.keys("3");
    host.click(mouse_button::kLeft, 4, 9);
    host.extended(scan_code::kPageDown);  // stores the painted cell into picture line 4
    host.keys("B");
    // Values unlike the defaults, so that the reset checked at the end can be seen.
    host.then([&](const Machine&) {
        editor.active_attribute = 0x1C;
        editor.foreground_part = 0x0C;
        editor.background_part = 0x10;
    });
    host.then(fail_with(61));
    host.then([&](const Machine&) { expect_page(scenario, 61); });
    host.click(mouse_button::kRight, 10, 12);
    host.then([&](const Machine& machine) {
        EXPECT_TRUE(editor_shown(machine));
        EXPECT_EQ(editor.view.line, 53);
        EXPECT_EQ(machine.memory.read_char(4, 8), 178);  // picture line 4 on the first row
    });
    host.then([&](const Machine&) {
        scenario.machine.console.set_colours(20, 2);  // the page keeps the colours the failure left
        throw Failure(70);
    });
    host.then([&](const Machine&) {
        expect_page(scenario, 70);
        // Foreground 20 is 16 for blinking plus 4, on background 2: 0x80 + 0x20 + 0x04 = 0xA4. A
        // cell near the top and the last one both have it, so the page's colours reach beyond its
        // text.
        EXPECT_EQ(scenario.attr_at(0, 1), 0xA4);
        EXPECT_EQ(scenario.attr_at(79, 24), 0xA4);
    });
    host.click(mouse_button::kRight, 10, 12);
    host.extended(scan_code::kPageUp);  // the kept view scrolls on from there

    EXPECT_EQ(scenario.run(), -1);
    EXPECT_TRUE(editor_shown(scenario.machine));
    EXPECT_EQ(editor.view.line, 52);
    EXPECT_EQ(scenario.char_at(4, 9), 178);
    EXPECT_EQ(editor.active_character, 219);
    EXPECT_EQ(editor.active_attribute, 15);
    EXPECT_EQ(editor.foreground_part, 15);
    EXPECT_EQ(editor.background_part, 0);
    EXPECT_FALSE(editor.blink_flag);
    // None of them has 128 added: the `B` pressed earlier is undone in the swatches as well as in
    // the flag.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(scenario.attr_at(2 * k, 1), k);
    EXPECT_EQ(scenario.attr_at(45, 5), 15);
}

}  // namespace
}  // namespace glyphora
