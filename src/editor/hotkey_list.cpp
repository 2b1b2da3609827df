/*
 * Shows the list of keys as a full-screen page that ends with a mouse button or Escape. The
 * drawing function is handed to show_page, which runs it on the cleared screen, waits, and then
 * restores the edit window and panel. On return the pointer is hidden, as show_page leaves it.
 */
#include <string_view>

#include "core/console.h"
#include "core/cp437.h"
#include "core/display_memory.h"
#include "core/machine.h"
#include "core/mouse.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/page.h"

namespace glyphora {

namespace {

constexpr int kHeadingColour = 0x0A;
constexpr int kTextColour = 0x0F;
constexpr int kPromptColour = 0x0D;

constexpr std::string_view kHeading[] = {
    "                     HERE THE LIST OF THE HOTKEYS :      ",
    "               -=([(--------------------------------)])=-",
};

// UTF-8; converted to code page 437 when written.
constexpr std::string_view kHotkeys[] = {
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
    "2 select ░/▒/▓/█ as char, press -1/2/3/4-",
    "2 copy an area, press  -X-",
    "2 clear sh*t, press  -C-",
    "",
    "                         iN THE SELECT AREA:       ",
    "2 SET THE BACKGROUND-COLOR, USE THE RIGHT MOUSE-BUTTON,",
    "2 SET THE FRONT-COLOR, THE LEFT MOUSE-BUTTON.",
};

constexpr std::string_view kPrompt = "-PRESS A MOUSE-BUTTON OR ESCAPE-";

// The 2 heading lines and 19 list lines take rows 1 to 21. The prompt has its fixed place in row
// 24, so the list can grow by two lines before it is overwritten.
void draw_hotkey_list(Console& console) {
    console.set_colours(kHeadingColour, 0);
    for (std::string_view line : kHeading) console.write_line(line);
    console.set_colours(kTextColour, 0);
    // Each shade character is three bytes in UTF-8 but one cell on the screen; unconverted, the
    // four in the list would be written as 12 characters. The heading and the prompt are plain
    // ASCII and need no conversion.
    for (std::string_view line : kHotkeys) console.write_line(cp437(line));
    console.set_cursor(24, 17);
    console.set_colours(kPromptColour, 0);
    // Written without a line end; its 32 characters run from column 17 to 48.
    console.write_text(kPrompt);
}

}  // namespace

// Other keys typed meanwhile are read and dropped by the wait.
void show_hotkey_list(Editor& editor) {
    show_page(editor, draw_hotkey_list, wait_button_or_escape);
}

}  // namespace glyphora
