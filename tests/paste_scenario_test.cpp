// Pastes in the running editor: the text typing mode types them, everywhere else they do
// nothing, however many hotkeys they hold.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/display_memory.h"
#include "editor/editor.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

// Every hotkey, a yes to each question, a shade pick, Escape and a command line.
constexpr std::string_view kHotkeyPaste = "d touch PWNED\rqyQjcyCy1x\x1bhgbls\x1atT\x19";

using Screen = std::array<std::uint8_t, kDisplayBytes>;

Screen screen_of(const Machine& machine) {
    Screen bytes{};
    std::copy_n(machine.memory.bytes().begin(), kDisplayBytes, bytes.begin());
    return bytes;
}

TEST(Pastes, OutsideTheTextTypingModeAPasteDoesNothing) {
    const struct {
        const char* where;
        int column;
        int row;
    } places[] = {{"edit window", 30, 15}, {"panel", 40, 4}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        testing::Scenario s;
        Screen before{};
        s.host
            .keys(" ")  // ends the title screen
            .click(mouse_button::kLeft, 5, 10)
            .move(place.column, place.row)
            .then([&](const Machine& machine) { before = screen_of(machine); })
            .paste(kHotkeyPaste)
            .then([&](const Machine& machine) {
                EXPECT_TRUE(screen_of(machine) == before) << "the screen changed";
            })
            .click(mouse_button::kLeft, 6, 10);  // still painting the active character
        EXPECT_EQ(s.run(), -1) << "the program ended";
        EXPECT_EQ(s.host.shell_runs(), 0);
        EXPECT_EQ(s.char_at(5, 10), kStartCharacter);
        EXPECT_EQ(s.char_at(6, 10), kStartCharacter);
        EXPECT_EQ(s.editor.active_character, kStartCharacter);
    }
}

TEST(Pastes, TheTextTypingModeTypesAPasteAndAnEscapeInItEndsTheModeAndThePaste) {
    testing::Scenario s;
    s.host.keys(" t")
        .click(mouse_button::kLeft, 10, 12)
        .paste("Hello, \x03 world\rnext")
        .keys("!")
        .paste(
            "ab\x1b"
            "d touch PWNED\rqy")
        .then([](const Machine& machine) { EXPECT_FALSE(machine.console.cursor_visible()); })
        .click(mouse_button::kLeft, 40, 20);
    EXPECT_EQ(s.run(), -1) << "the program ended";
    EXPECT_EQ(s.screen_text(13), "          Hello, \x03 world");
    EXPECT_EQ(s.screen_text(14), "next!ab");
    EXPECT_EQ(s.host.shell_runs(), 0);
    EXPECT_EQ(s.char_at(40, 20), kStartCharacter) << "the editor paints again";
}

}  // namespace
}  // namespace glyphora
