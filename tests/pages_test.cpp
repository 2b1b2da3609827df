/*
 * Checks the two full-screen pages, the hotkey list and the greetings, by comparing the screen
 * before, during and after them. A Page sets up the editor, script steps look at the screen while
 * the page waits for input, and a key or click then ends it. The pages differ in what ends them
 * and what they leave behind: the list also ends on Escape, drops typed keys and leaves the
 * pointer hidden, while the greetings end on a button, keep the keys and show the pointer again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "core/cp437.h"
#include "core/key.h"
#include "core/mouse.h"
#include "editor/dialogs.h"
#include "editor/edit_window.h"
#include "editor/panel.h"
#include "screen_cells.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using testing::ScreenCells;

constexpr int kLeft = 1;
constexpr int kRight = 2;

// A full-screen page called as the loops call it: panel drawn, a picture line shown in the
// window that the store does not hold yet, the view away from the start.
class Page {
  public:
    // The order matters. The view line is set before load_window, which copies from that line; the
    // W is painted after it, or the copy would overwrite it; and the snapshot comes last, so that
    // it holds the W and the panel.
    Page() {
        machine.driver.reset();
        editor.view.line = 70;
        machine.memory.put_cell(3, 70, 'S', 0x2A);  // in the store, first window line
        load_window(machine.memory, editor.view);
        machine.memory.put_cell(7, 12, 'W', 0x3B);  // painted in the window only
        draw_panel(editor);
        screen = ScreenCells::of(machine.memory);
    }

    // Must stay the first member: the references below bind to parts of it, and members are
    // initialised in the order they are declared.
    testing::Scenario scenario;
    Machine& machine = scenario.machine;
    Editor& editor = scenario.editor;
    ScriptedHost& host = scenario.host;
    ScreenCells screen;  // before the page

    // Holds when the page saved the window before drawing over it and rebuilt the panel and the
    // window afterwards. It says nothing about the pointer, which the two pages treat differently.
    void expect_restored() const {
        EXPECT_EQ(ScreenCells::of(machine.memory).difference_from(screen), "");
        EXPECT_EQ(scenario.char_at(7, 74), 'W') << "the window was stored first";
        EXPECT_EQ(editor.view.line, 70);
        EXPECT_EQ(editor.active_character, kStartCharacter);
        EXPECT_EQ(editor.active_attribute, kStartAttribute);
    }
};

// Builds the expected screen from the text alone, without calling any of the page's own drawing
// code.
ScreenCells hotkey_list_screen() {
    ScreenCells expected = ScreenCells::blank(0x0F);  // cleared in the panel's colour
    const std::vector<std::string> lines = {
        "                     HERE THE LIST OF THE HOTKEYS :      ",
        "               -=([(--------------------------------)])=-",
        "",
        "                          iN THE EDiT-AREA:",
        "4 setting active char with active color, you can also press  -SPACE-",
        "4 printing the KreetinX, press  -G-  [:->>>>>",
        "The keys  -CURSOR LEFT/RIGHT/UP/DOWN-  ,  -Pos1-  &  -End-  work.",
        "2 pop up this page just press  -H-",
        "People who want 2 shell 2 [D]OS, can do that by pressing  -D-",
        "2 delete some sh*t, you press the -RIGHT MOUSE-BUTTON-",
        "2 load a DMP, BANNER or ASCii-file, you can  press  -L-  ,too",
        "2 save the pic, press  -S-",
        "2 set blinking on/off, press  -B-",
        "2 scroll edit-area up/down, press  -PAGE.UP/PAGE.DOWN-",
        "2 select \xB0/\xB1/\xB2/\xDB as char, press -1/2/3/4-",
        "2 copy an area, press  -X-",
        "2 clear sh*t, press  -C-",
        "",
        "                         iN THE SELECT AREA:       ",
        "2 SET THE BACKGROUND-COLOR, USE THE RIGHT MOUSE-BUTTON,",
        "2 SET THE FRONT-COLOR, THE LEFT MOUSE-BUTTON.",
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
        expected.text(static_cast<int>(i) + 1, 1, lines[i], i < 2 ? 0x0A : 0x0F);
    expected.text(24, 17, "-PRESS A MOUSE-BUTTON OR ESCAPE-", 0x0D);
    return expected;
}

TEST(HotkeyList, ShowsTheListAndRestoresWindowAndPanel) {
    Page page;
    const ScreenCells expected = hotkey_list_screen();
    // The checks sit in a script step, and a page that returned without waiting would skip them;
    // the flag turns that into a failure.
    bool shown = false;
    page.host.then([&](const Machine& machine) {
        shown = true;
        EXPECT_EQ(ScreenCells::of(machine.memory).difference_from(expected), "");
        EXPECT_TRUE(machine.driver.pointer_visible());
    });
    page.host.key("\x1b");
    show_hotkey_list(page.editor);
    EXPECT_TRUE(shown);
    page.expect_restored();
    EXPECT_FALSE(page.machine.driver.pointer_visible()) << "left hidden for the caller";
}

// A step that sets still_shown is queued between the input under test and a final click. If the
// input ends the page the step has not run; if it is ignored the step runs and the click ends the
// page.
TEST(HotkeyList, EndsOnAButtonOrEscapeAndDropsOtherKeys) {
    const struct {
        const char* name;
        Key key;      // typed first, empty for none
        int buttons;  // then pressed, 0 for none
        bool ends;
    } cases[] = {
        {"left", "", kLeft, true}, {"right", "", kRight, true},
        {"both", "", 3, true},     {"escape", "\x1b", 0, true},
        {"x", "x", 0, false},      {"enter", "\r", 0, false},
        {"q", "q", 0, false},      {"down", Key::extended(scan_code::kDown), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        // A case has either a key or a button. For "x" the key is dropped and still_shown becomes
        // true; for "left" the first click returns at once and it stays false.
        if (!c.key.empty()) page.host.key(c.key);
        if (c.buttons != 0) page.host.click(c.buttons, 40, 12);
        bool still_shown = false;
        page.host.then([&](const Machine&) { still_shown = true; });
        page.host.click(kLeft, 40, 12);  // ends the page in any case
        show_hotkey_list(page.editor);
        EXPECT_EQ(still_shown, !c.ends);
        // Escape has been used up and the ignored keys are gone, so the editor does not receive
        // them later.
        EXPECT_EQ(poll_key(page.machine), Key()) << "keys typed on the page are dropped";
    }
}

TEST(HotkeyList, AButtonHeldWhenShownMustBeReleasedFirst) {
    Page page;
    // The press goes straight to the driver before the page starts, so the page finds the button
    // already down.
    page.machine.driver.apply_report(kLeft, 40, 12);
    bool waited_for_a_new_press = false;
    // If the held button counted as a press, the page would return before this step, leaving the
    // flag false and the script unfinished.
    page.host.release().then([&](const Machine&) { waited_for_a_new_press = true; });
    page.host.click(kLeft, 40, 12);
    show_hotkey_list(page.editor);
    EXPECT_TRUE(waited_for_a_new_press);
    EXPECT_TRUE(page.host.exhausted());
}

TEST(Greetings, ShowsTheGreetingsAndRestoresWindowAndPanel) {
    Page page;
    mouse_show(page.machine);  // the page hides and shows the pointer itself
    bool shown = false;
    page.host.then([&](const Machine& machine) {
        shown = true;
        const auto& memory = machine.memory;
        EXPECT_EQ(page.scenario.screen_text(1), " Here the Greetings.......");
        // screen_text counts rows from 1 and drops trailing blanks, so an empty string is a blank
        // row; read_char and read_attr count from 0, hence row - 1. Text is expected in rows 1 to
        // 11 and in row 14.
        for (int row = 1; row <= kScreenLines; ++row) {
            const std::string text = page.scenario.screen_text(row);
            const bool filled = row <= 11 || row == 14;
            EXPECT_EQ(text.empty(), !filled) << "row " << row;
            for (int x = 0; x < static_cast<int>(text.size()); ++x) {
                // Blanks are skipped, so the colours are checked where a character is visible.
                if (memory.read_char(x, row - 1) == ' ') continue;
                ASSERT_EQ(memory.read_attr(x, row - 1), row <= 11 ? 0x0A : 0x0C)
                    << "row " << row << " x " << x;
            }
        }
        EXPECT_EQ(page.scenario.screen_text(14),
                  "           TO CONTINUE DRAWING, PRESS A MOUSE-BUTTON !!");
        EXPECT_TRUE(machine.driver.pointer_visible());
    });
    page.host.click(kRight, 40, 12);
    show_greetings(page.editor);
    EXPECT_TRUE(shown);
    page.expect_restored();
    EXPECT_TRUE(page.machine.driver.pointer_visible());
}

// Unlike on the hotkey list, Escape does not end this page, and the typed keys must come out
// afterwards in the order they went in.
TEST(Greetings, EndsOnlyOnAButtonAndLeavesTypedKeysQueued) {
    Page page;
    mouse_show(page.machine);
    page.machine.driver.apply_report(kLeft, 40, 12);  // held when shown: released first
    page.host.release().key("\x1b").key("q").extended(scan_code::kPageUp);
    bool still_shown = false;
    page.host.then([&](const Machine&) { still_shown = true; });
    page.host.click(kLeft, 40, 12);
    show_greetings(page.editor);
    EXPECT_TRUE(still_shown);
    EXPECT_TRUE(page.host.exhausted());
    EXPECT_EQ(poll_key(page.machine), Key("\x1b"));
    EXPECT_EQ(poll_key(page.machine), Key("q"));
    EXPECT_EQ(poll_key(page.machine), Key::extended(scan_code::kPageUp));
}

}  // namespace
}  // namespace glyphora
