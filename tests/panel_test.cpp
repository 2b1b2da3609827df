/*
 * Checks the drawn panel against a second description of it, built cell by cell in ExpectedPanel
 * from the blink flag, the active attribute and the sprite flag. The tests either call the drawing
 * functions directly on a scenario's memory or run the scripted editor, then read characters and
 * attributes back from the display. The expected table shares no drawing code with the panel, so a
 * change to the layout has to be made in both places.
 */
#include "editor/panel.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "core/cp437.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

struct Cell {
    // The -1 defaults equal no display byte, so a position the expected layout forgot to fill
    // fails the comparison instead of matching by chance.
    int character = -1;
    int attribute = -1;
    bool operator==(const Cell&) const = default;
};

// The panel as its layout describes it, cell by cell, for one editor state.
class ExpectedPanel {
  public:
    ExpectedPanel(bool blink_flag, int active_attribute, bool sprite_flag) {
        const std::string bar = cp437(
            " CLEAR│ TEXT │ LOAD │ SAVE │ QUIT  │HOTKEY--LIST│SET-BLINKFLAG                  ");
        text(0, 0, bar, 0x78);
        // Sixteen colours, two cells each, on both lines. Column 5 has attribute 5 / 2 = 2, or 130
        // with the blink bit added.
        for (int line : {1, 2})
            for (int x = 0; x < 32; ++x) put(x, line, 219, x / 2 + (blink_flag ? 128 : 0));
        // These runs leave out 48-57, 65-90 and 97-122, the digits and letters. Codes 176 to 219
        // come from the box drawings and the shade swatches further down.
        codes(1, 32, 0, 47);
        codes(2, 32, 58, 64);
        codes(2, 39, 91, 96);
        codes(2, 45, 123, 157);
        const char* const boxes[] = {"┌───┬──┐ ╔═══╦══╗ ╒═══╤══╕ ╓───╥──╖ ",
                                     "├───┼──┤ ╠═══╬══╣ ╞═══╪══╡ ╟───╫──╢ ",
                                     "│   │  │ ║   ║  ║ │   │  │ ║   ║  ║          ",
                                     "└───┴──┘ ╚═══╩══╝ ╘═══╧══╛ ╙───╨──╜          "};
        for (int k = 0; k < 4; ++k) text(3 + k, 0, cp437(boxes[k]), 0x0F);
        codes(3, 36, 158, 175);
        codes(3, 54, 220, 245);
        codes(4, 36, 246, 255);
        text(4, 46, std::string(34, ' '), 0x0F);
        // Each shade is three cells wide: columns 45-47 show 176 and columns 54-56 show 219.
        const int shades[] = {176, 177, 178, 219};
        for (int line : {5, 6})
            for (int x = 45; x <= 56; ++x) put(x, line, shades[(x - 45) / 3], active_attribute);
        text(5, 57, std::string(23, ' '), 0x0F);
        text(6, 57, "   .aCTuaL MoDe:", 0x0F);
        text(6, 73, sprite_flag ? "sPRiTe." : "NoRMaL.", 0x0F);
        text(7, 0, std::string(80, static_cast<char>(196)), 0x0F);
    }

    const Cell& at(int x, int line) const { return cells_[line * 80 + x]; }

  private:
    void put(int x, int line, int character, int attribute) {
        cells_[line * 80 + x] = {character, attribute};
    }
    // Places one byte per column, so box drawings must go through cp437() first; in UTF-8 each of
    // their characters takes several bytes. The unsigned cast keeps codes above 127, such as 196,
    // from turning negative.
    void text(int line, int x, const std::string& bytes, int attribute) {
        for (char c : bytes) put(x++, line, static_cast<unsigned char>(c), attribute);
    }
    void codes(int line, int x, int first, int last) {
        for (int code = first; code <= last; ++code) put(x++, line, code, 0x0F);
    }

    std::array<Cell, 640> cells_{};
};

TEST(Panel, DrawsEveryCellOfTheLayout) {
    const struct {
        bool blink_flag;
        int active_attribute;
        bool sprite_flag;
    } states[] = {{0, 15, 0}, {1, 0x9C, 1}, {0, 0x70, 1}};
    for (const auto& state : states) {
        SCOPED_TRACE(::testing::Message()
                     << "blink " << state.blink_flag << " attribute " << state.active_attribute);
        glyphora::testing::Scenario scenario;
        DisplayMemory& memory = scenario.machine.memory;
        memory.fill_cells(0, 0xAA, 0x55);  // every cell must be overwritten
        scenario.editor.blink_flag = state.blink_flag;
        scenario.editor.active_attribute = state.active_attribute;
        scenario.editor.sprite_flag = state.sprite_flag;
        // Sets other colours first, so that the 0x0F checked at the end has to come from
        // draw_panel.
        scenario.machine.console.set_colours(20, 3);

        draw_panel(scenario.editor);

        const ExpectedPanel expected(state.blink_flag, state.active_attribute, state.sprite_flag);
        for (int line = 0; line < 8; ++line)
            for (int x = 0; x < 80; ++x) {
                const Cell drawn{memory.read_char(x, line), memory.read_attr(x, line)};
                ASSERT_EQ(drawn, expected.at(x, line)) << "x " << x << " line " << line;
            }
        for (int x = 0; x < 80; ++x) ASSERT_EQ(memory.read_char(x, 8), 0xAA) << "below the panel";
        EXPECT_FALSE(scenario.machine.console.cursor_visible());
        EXPECT_EQ(scenario.machine.console.attribute(), 0x0F);
    }
}

// The pointer at column 10, row 20 reads as X 10 + 1 = 11 and Y 20 - 8 + 1 = 13, because Y counts
// from the first row under the panel. The readout covers 19 cells that draw_panel itself leaves
// blank.
TEST(Panel, TheRunningEditorShowsTheLayoutWithTheReadoutInRowSix) {
    glyphora::testing::Scenario scenario;
    scenario.host.key("\r").move(10, 20);
    ASSERT_EQ(scenario.run(), -1);

    const ExpectedPanel expected(0, 15, 0);
    const std::string readout = " X: 11 / Y: 13     ";  // x 61-79 of line 5
    for (int line = 0; line < 8; ++line)
        for (int x = 0; x < 80; ++x) {
            const bool in_readout = line == 5 && x >= 61;
            const Cell wanted = in_readout ? Cell{static_cast<unsigned char>(readout[x - 61]), 0x0F}
                                           : expected.at(x, line);
            const Cell shown{scenario.char_at(x, line), scenario.attr_at(x, line)};
            ASSERT_EQ(shown, wanted) << "x " << x << " line " << line;
        }
}

TEST(Panel, ShowsEveryCharacterExceptDigitsAndLetters) {
    glyphora::testing::Scenario scenario;
    draw_panel(scenario.editor);
    std::set<int> shown;
    for (int line = 1; line <= 6; ++line)
        for (int x = 0; x < 80; ++x)
            if (line > 2 || x >= 32) shown.insert(scenario.char_at(x, line));
    for (int code = 0; code < 256; ++code) {
        const bool typed = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
                           (code >= 'a' && code <= 'z');
        if (typed) continue;
        EXPECT_TRUE(shown.count(code)) << "code " << code;
    }
}

TEST(Panel, ToggleBlinkRedrawsOnlyAfterTheButtonIsReleased) {
    glyphora::testing::Scenario scenario;
    Editor& editor = scenario.editor;
    editor.active_attribute = 0x1C;
    draw_panel(editor);
    // Puts a button down before the call, so toggle_blink has a release to wait for. The callback
    // and the release must be queued beforehand, as the script plays inside that wait.
    scenario.machine.driver.apply_report(1, 5, 2);
    scenario.host.then([&](const Machine& machine) {
        EXPECT_TRUE(editor.blink_flag);
        // Column 2 is colour 1; without the blink bit it shows that the old palette is still on
        // screen although the flag has already changed.
        EXPECT_EQ(machine.memory.read_attr(2, 1), 1) << "redrawn while the button is held";
    });
    scenario.host.release();

    toggle_blink(editor);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(scenario.attr_at(2 * k + 1, 2), 128 + k);
    EXPECT_EQ(editor.active_attribute, 0x1C) << "only the palette blinks";
    for (int x = 45; x <= 56; ++x) EXPECT_EQ(scenario.attr_at(x, 6), 0x1C) << x;

    toggle_blink(editor);  // no button held: at once
    EXPECT_FALSE(editor.blink_flag);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(scenario.attr_at(2 * k, 1), k);
}

}  // namespace
}  // namespace glyphora
