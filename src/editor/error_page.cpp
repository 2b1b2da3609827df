/*
 * Shows a failure code on a cleared screen and prepares the editor for its restart. It blocks
 * until the right button has been pressed and let go, and only then sets the flag and refills the
 * edit window. It restarts nothing itself; the caller acts after the return.
 */
#include "editor/error_page.h"

#include "core/mouse.h"
#include "editor/edit_window.h"
#include "editor/editor.h"

namespace glyphora {

namespace {
constexpr const char* kLinesBeforeCode[] = {
    "",
    "Some secondz ago, there crashed sumthing in ya system...",
    "...perhaps you entered a file-name _with_ extension ???",
    "Remember: Just enter the name, the extension is added",
    "by GLYPHORA pro automatically !",
    "",
};
constexpr const char* kCodeLabel = "The error-code is:";
constexpr const char* kLinesAfterCode[] = {
    "",
    "PRESS THE RIGHT MOUSE-BUTTON TO RESTART",
    "",
    "aND rEMEMBER: gLYPHORa pRo nEEDz gLYpHRa.oVl !",
};
}  // namespace

// Written in whatever colours the failed operation left; the pointer's visibility is left
// alone too, start_editor shows it again.
void error_page(Editor& editor, int code) {
    Machine& machine = editor.machine;
    Console& console = machine.console;
    console.clear_screen();
    for (const char* line : kLinesBeforeCode) console.write_line(line);
    console.write_text(kCodeLabel);
    console.write_number(code, true);
    for (const char* line : kLinesAfterCode) console.write_line(line);

    wait_right_button(machine);
    // Waits for the release as well, so that the press that ends this page is not still down when
    // the editor runs again, where the right button deletes.
    wait_no_button(machine);
    editor.restart_flag = true;
    // Clearing the screen took the window's rows with it; what comes back is what the picture
    // store holds for this view.
    load_window(machine.memory, editor.view);
}

}  // namespace glyphora
