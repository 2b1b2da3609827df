/*
 * Shows the greetings as a full-screen page that lasts until a mouse button is pressed. The code
 * here supplies the text and the choice of wait; show_page calls both and does the saving,
 * clearing and restoring around them.
 */
#include <string_view>

#include "core/console.h"
#include "core/display_memory.h"
#include "core/machine.h"
#include "core/mouse.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/page.h"

namespace glyphora {

namespace {

constexpr int kGreetingColour = 0x0A;
constexpr int kPromptColour = 0x0C;
// The 11 greeting lines fill rows 1 to 11, so rows 12 and 13 stay blank above the prompt. The row
// is fixed: a list of more than 13 lines would run into it.
constexpr int kPromptRow = 14;

constexpr std::string_view kGreetings[] = {
    " Here the Greetings.......",
    "   ...2 all the ANSi-artists out there, who set their pics char by char",
    "   ...2 all the sysops, who keep their boards online the whole night long",
    "   ...2 every1 who ever waited 4 a 40k ANSi at 2400 baud",
    "   ...2 the coders of mouse drivers, so we don't have 2 draw with cursor-keys",
    "   ...2 the couriers, 4 spreading our stuff all over the country",
    "   ...2 the crews in the ANSi-compos, c u at the next party !",
    "   ...2 all who paint their logos & BBS-screens with GLYPHORA pro",
    "   ...2 our moms, 4 not pulling the plug of the modem at 3 o'clock",
    "   ...2 the ppl who send us bug-reports (yes, we read them all...)",
    "   ...and 2 U, 4 reading this instead of drawing  [:->>>",
};

constexpr std::string_view kPrompt = "           TO CONTINUE DRAWING, PRESS A MOUSE-BUTTON !!";

void draw_greetings(Console& console) {
    console.set_colours(kGreetingColour, 0);
    for (std::string_view line : kGreetings) console.write_line(line);
    console.set_cursor(kPromptRow, 1);
    console.set_colours(kPromptColour, 0);
    console.write_text(kPrompt);
}

}  // namespace

// Only a button ends the page; keys typed meanwhile stay queued for the caller.
void show_greetings(Editor& editor) {
    // Hidden before show_page copies the edit window into the store, as move_view does for its
    // transfers; show_page itself does not hide the pointer until its end.
    mouse_hide(editor.machine);
    show_page(editor, draw_greetings, wait_any_button);
    // show_page returns with the pointer hidden, so it has to be turned on again here.
    mouse_show(editor.machine);
}

}  // namespace glyphora
