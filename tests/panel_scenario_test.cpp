/*
 * Plays scripted mouse and key input through the whole editor, then checks the screen, the editor
 * state and the exit status. The fixture queues the Enter that leaves the title screen; a test
 * queues its own input behind it, and run() then works through the script, so the input has to be
 * in place before that call. A result of -1 means the program had not quit, while a confirmed quit
 * gives its status, 0. The error page test builds a fresh scenario for each case, since each one
 * spoils its own temporary file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/key.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using glyphora::testing::Scenario;
namespace fs = std::filesystem;

constexpr int kLeft = mouse_button::kLeft;
constexpr int kRight = mouse_button::kRight;

// The whole program past its title screen.
class PanelInTheProgram : public ::testing::Test {
  protected:
    PanelInTheProgram() { host.key("\r"); }

    // Must stay declared before host, which binds to a member of it.
    Scenario s;
    ScriptedHost& host = s.host;
};

TEST_F(PanelInTheProgram, ColourAndCharacterPickedInThePanelArePainted) {
    // Palette colours are two cells wide, so column 24 is colour 12 and column 2 colour 1: 1 * 16
    // + 12 is 0x1C.
    host.click(kLeft, 24, 1)    // foreground 12
        .click(kRight, 2, 2)    // background 1
        .click(kLeft, 33, 1)    // character 1
        .click(kLeft, 10, 12);  // paint
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.char_at(10, 12), 1);
    EXPECT_EQ(s.attr_at(10, 12), 0x1C);
    EXPECT_EQ(s.attr_at(45, 5), 0x1C);  // the shade swatches show it
}

TEST_F(PanelInTheProgram, UpFromTheDividerEntersThePanelWhoseKeysThenWork) {
    host.move(10, 7).extended(scan_code::kUp).extended(scan_code::kPageUp).key("b");
    EXPECT_EQ(s.run(), -1);
    EXPECT_EQ(s.editor.view.line, 51);  // the panel's PgUp moves the view down the picture
    EXPECT_TRUE(s.editor.blink_flag);
}

TEST_F(PanelInTheProgram, QuitConfirmedInThePanelEndsWithStatusZero) {
    host.click(kLeft, 30, 0).key("y");
    EXPECT_EQ(s.run(), 0);
    std::string top;
    for (int row = 1; row <= 3; ++row) top += s.screen_text(row);
    EXPECT_NE(top.find("GLYPHORA PRO"), std::string::npos) << top;
}

// A failed shell command shows the error page with its code; after the restart the picture,
// painted before the command, is still there.
TEST_F(PanelInTheProgram, ShellFailuresGoToTheErrorPageAndKeepThePicture) {
    const struct {
        const char* name;
        int code;
        // Zero where a directory holds the file's name: the command is then not started.
        int shell_runs;
        void (*prepare)(const fs::path& temporary_file);
        void (*shell)(const fs::path& temporary_file);
    } cases[] = {
        {"file gone", 53, 1, [](const fs::path&) {}, [](const fs::path& f) { fs::remove(f); }},
        {"file cut short", 54, 1, [](const fs::path&) {},
         [](const fs::path& f) { fs::resize_file(f, 100); }},
        {"name taken by a directory", 75, 0, [](const fs::path& f) { fs::create_directory(f); },
         [](const fs::path&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario scenario;
        const fs::path temporary_file = scenario.directory.path() / "GLYPHRA.TMP";
        c.prepare(temporary_file);
        scenario.host.set_shell([&](const Machine&) { c.shell(temporary_file); });
        // Proves that the callback ran; its text check would otherwise be skipped unnoticed.
        bool page_shown = false;
        scenario.host.key("\r").click(kLeft, 10, 12).key("d").then([&](const Machine&) {
            page_shown = true;
            EXPECT_EQ(scenario.screen_text(7), "The error-code is: " + std::to_string(c.code));
        });
        scenario.host.click(kRight, 40, 12);
        EXPECT_EQ(scenario.run(), -1);
        EXPECT_TRUE(page_shown);
        EXPECT_EQ(scenario.host.shell_runs(), c.shell_runs);
        EXPECT_EQ(scenario.char_at(10, 12), 219);
        // Screen row 12 lies 4 rows below the 8-row panel, and the store starts at row 50, which
        // gives row 54.
        EXPECT_EQ(scenario.char_at(10, 12 - 8 + 50), 219);  // in the picture store too
    }
}

}  // namespace
}  // namespace glyphora
