/*
 * Runs a full-screen page and puts the editor's screen back afterwards. The edit window must be
 * stored before the screen is cleared, since the final load takes it from the picture store.
 */
#include "editor/page.h"

#include "core/machine.h"
#include "core/mouse.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "editor/panel.h"

namespace glyphora {

void show_page(Editor& editor, const std::function<void(Console&)>& draw,
               void (*wait_for_end)(Machine&)) {
    Machine& machine = editor.machine;
    Console& console = machine.console;
    store_window(machine.memory, editor.view);
    console.clear_screen();
    console.set_cursor(1, 1);
    draw(console);

    mouse_show(machine);
    // Otherwise a button still held from opening the page could end it at once; the second wait
    // keeps the closing press from the editor.
    wait_no_button(machine);
    wait_for_end(machine);
    wait_no_button(machine);
    mouse_hide(machine);

    load_window(machine.memory, editor.view);
    draw_panel(editor);
}

}  // namespace glyphora
