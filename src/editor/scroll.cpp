/*
 * Scrolls the edit window one line through the picture, within the view limits. The window is
 * stored under the old view line and loaded under the new one; changing the line before the store
 * would write the rows one line off.
 */
#include "editor/scroll.h"

#include "core/mouse.h"
#include "editor/edit_window.h"
#include "editor/editor.h"

namespace glyphora {

namespace {
void move_view(Editor& editor, int lines) {
    Machine& machine = editor.machine;
    mouse_hide(machine);
    store_window(machine.memory, editor.view);
    editor.view.line += lines;
    load_window(machine.memory, editor.view);
    mouse_show(machine);
}
}  // namespace

void scroll_forward(Editor& editor) {
    if (editor.view.line < kLastViewLine) move_view(editor, 1);
}

void scroll_backward(Editor& editor) {
    if (editor.view.line > kFirstViewLine) move_view(editor, -1);
}

}  // namespace glyphora
