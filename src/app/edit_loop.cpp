#include "app/edit_loop.h"

#include "app/commands.h"
#include "app/panel_loop.h"
#include "core/key.h"
#include "core/machine.h"
#include "core/mouse.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "editor/panel.h"
#include "editor/readout.h"
#include "editor/scroll.h"
#include "editor/undo.h"

namespace glyphora {

namespace {

constexpr int kEraseCharacter = 32;
constexpr int kEraseAttribute = 0;  // black on black, not the blank fill's 15

bool in_edit_window(const MouseState& mouse) {
    return mouse.row() > kDividerLine;
}

// The button state and the position of the pass's first read are the ones that count. Paint and
// erase return whether they wrote a cell.
bool paint(Editor& editor) {
    Machine& machine = editor.machine;
    if (machine.mouse.buttons != mouse_button::kLeft || !in_edit_window(machine.mouse))
        return false;
    const int x = machine.mouse.x;
    const int y = machine.mouse.y;
    mouse_hide(machine);
    mouse_status(machine);
    machine.mouse.x = x;
    machine.mouse.y = y;
    machine.memory.put_cell(machine.mouse.column(), machine.mouse.row(), editor.active_character,
                            editor.active_attribute);
    mouse_show(machine);
    return true;
}

bool erase(Editor& editor) {
    Machine& machine = editor.machine;
    if (machine.mouse.buttons != mouse_button::kRight || !in_edit_window(machine.mouse))
        return false;
    const int column = machine.mouse.column();
    const int row = machine.mouse.row();
    mouse_hide(machine);
    mouse_status(machine);
    machine.memory.put_cell(column, row, kEraseCharacter, kEraseAttribute);
    mouse_show(machine);
    return true;
}

// Space: paints at the pointer's fresh position and steps one cell right.
void paint_and_step(Editor& editor) {
    Machine& machine = editor.machine;
    if (!in_edit_window(machine.mouse)) return;
    mouse_hide(machine);
    mouse_status(machine);
    const int column = machine.mouse.column();
    const int row = machine.mouse.row();
    machine.memory.put_cell(column, row, editor.active_character, editor.active_attribute);
    mouse_set_position(machine, column + 1, row);
    mouse_show(machine);
    end_action(editor);
}

void dispatch_whole_key(Editor& editor, const Key& key) {
    if (!key.is_single()) return;
    const int typed = key.code();
    if (typed == ' ') {
        paint_and_step(editor);
        return;
    }
    if (typed >= '1' && typed <= '4') editor.active_character = kShadeCharacters[typed - '1'];
    if (const Hotkey* hotkey = hotkey_for(key, Loop::kEdit)) run_hotkey(editor, *hotkey);
}

// Moves the pointer by cells from its fresh position; the driver keeps it on the screen.
// Returns the row it had before the move.
int move_pointer(Machine& machine, int columns, int rows) {
    mouse_status(machine);
    const int row = machine.mouse.row();
    mouse_set_position(machine, machine.mouse.column() + columns, row + rows);
    return row;
}

void move_pointer_to_column(Machine& machine, int column) {
    mouse_status(machine);
    mouse_set_position(machine, column, machine.mouse.row());
}

// By the code of the key's last character, so "G" to "Q" act as the keys with those scan codes.
void dispatch_last_code(Editor& editor, const Key& key) {
    Machine& machine = editor.machine;
    switch (key.last_code()) {
        case scan_code::kUp:
            if (move_pointer(machine, 0, -1) <= kDividerLine) run_panel_loop(editor);
            break;
        case scan_code::kDown:
            move_pointer(machine, 0, 1);
            break;
        case scan_code::kLeft:
            move_pointer(machine, -1, 0);
            break;
        case scan_code::kRight:
            move_pointer(machine, 1, 0);
            break;
        case scan_code::kHome:
            move_pointer_to_column(machine, 0);
            break;
        case scan_code::kEnd:
            move_pointer_to_column(machine, kColumns);  // clamped to the last column
            break;
        case scan_code::kPageDown:
            scroll_forward(editor);
            break;
        case scan_code::kPageUp:
            scroll_backward(editor);
            break;
        default:
            break;
    }
}

}  // namespace

void edit_pass(Editor& editor, bool& stroke_painted) {
    Machine& machine = editor.machine;
    mouse_status(machine);
    if (machine.mouse.row() < kDividerLine) run_panel_loop(editor);
    if (paint(editor)) stroke_painted = true;
    const Key key = poll_key(machine);
    if (!key.empty()) {
        dispatch_whole_key(editor, key);
        dispatch_last_code(editor, key);
    } else {
        if (erase(editor)) stroke_painted = true;
    }
    mouse_status(machine);
    write_position_readout(editor);
    // A stroke, from the press to the release, is one action.
    if (stroke_painted && machine.mouse.buttons == 0) {
        stroke_painted = false;
        end_action(editor);
    }
}

void run_edit_loop(Editor& editor) {
    bool stroke_painted = false;
    for (;;) edit_pass(editor, stroke_painted);
}

}  // namespace glyphora
