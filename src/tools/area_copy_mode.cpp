#include "tools/area_copy_mode.h"

#include <string>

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

constexpr int kFrameCharacter = 178;
constexpr int kFrameForeground = 15;  // attribute 0x0F
constexpr int kFrameBackground = 0;
constexpr int kLastColumn = kColumns - 1;
constexpr int kLastRow = kScreenLines - 1;
constexpr int kLastScreenOffset = kScreenBytes - 1;  // 3999

bool left_alone(const Machine& machine) {
    return machine.mouse.buttons == mouse_button::kLeft;
}

void widen_pointer_limits(Machine& machine) {
    mouse_set_limits(machine, 0, kLastColumn, 0, kLastRow);
}

void leave_sprite_mode(Editor& editor) {
    editor.sprite_flag = false;
    draw_panel(editor);
}

// The copied rectangle in cells, from the start cell to the release cell; a drag left of or
// above its start gives 0 or less, and nothing is copied or stamped.
struct CopySize {
    int width = 0;
    int height = 0;
};

// Each row is placed by its own cursor move; a line break after the top row would scroll
// rows 1-24 when the frame starts on row 24.
void draw_copy_frame(Console& console, int left_column, int top_row, int width, int height) {
    const std::string edge(static_cast<std::size_t>(width), static_cast<char>(kFrameCharacter));
    const std::string side(1, static_cast<char>(kFrameCharacter));
    console.set_colours(kFrameForeground, kFrameBackground);
    console.set_cursor(top_row, left_column);
    console.write_text(edge);
    for (int i = 1; i < height; ++i) {
        console.set_cursor(top_row + i, left_column);
        console.write_text(side);
        console.set_cursor(top_row + i, left_column + width - 1);
        console.write_text(side);
    }
    console.set_cursor(top_row + height, left_column);
    console.write_text(edge);
}

void copy_to_buffer(DisplayMemory& memory, int x0, int y0, CopySize size) {
    const int row_bytes = 2 * size.width;
    for (int r = 0; r < size.height; ++r) {
        const int source = DisplayMemory::offset_of(x0, y0 + r);
        const int target = kCopyRectangleOffset + kLineBytes * r;
        for (int k = 0; k < row_bytes; ++k) memory.set_byte(target + k, memory.byte(source + k));
    }
}

// No clipping at the right edge: a row running past column 79 goes on at the start of the
// next screen row. The end of the visible page ends the stamp.
void stamp_buffer(Editor& editor, int x, int y, CopySize size) {
    DisplayMemory& memory = editor.machine.memory;
    const int row_bytes = 2 * size.width;
    const auto write_rows = [&] {
        for (int r = 0; r < size.height; ++r) {
            for (int k = 0; k < row_bytes; ++k) {
                const int target = DisplayMemory::offset_of(x, y + r) + k;
                if (target > kLastScreenOffset) return;
                memory.set_byte(target, memory.byte(kCopyRectangleOffset + kLineBytes * r + k));
            }
        }
    };
    write_rows();
    store_window(memory, editor.view);
}

// Drags the rectangle from the start cell (1-based console position) and sets the copy size
// from the cell where all buttons were released. The pointer is read before the frame of the
// pass before is removed, so the screen holds a frame whenever the program waits for input.
CopySize drag_rectangle(Editor& editor, int start_column, int start_row) {
    Machine& machine = editor.machine;
    CopySize size;
    do {
        mouse_status(machine);
        load_window(machine.memory, editor.view);
        size = {machine.mouse.column() + 2 - start_column, machine.mouse.row() + 2 - start_row};
        if (size.width > 1 && size.height > 1)
            draw_copy_frame(machine.console, start_column, start_row, size.width, size.height - 1);
    } while (machine.mouse.buttons != 0);
    load_window(machine.memory, editor.view);
    return size;
}

// Stamps on every pass the left button is held, scrolls with PgDn/PgUp (and "Q"/"I", whose
// codes are the same), and returns when another button or Escape ends the mode. The stamps
// of one press of the left button are one action.
void stamp_until_done(Editor& editor, CopySize size) {
    Machine& machine = editor.machine;
    bool stamping = false;
    for (;;) {
        mouse_status(machine);
        const bool stamps = left_alone(machine);
        if (stamping && !stamps) end_action(editor);
        stamping = stamps;
        if (stamps) {
            mouse_hide(machine);
            stamp_buffer(editor, machine.mouse.column(), machine.mouse.row(), size);
            mouse_show(machine);
        } else if (machine.mouse.buttons != 0) {
            widen_pointer_limits(machine);
            leave_sprite_mode(editor);
            wait_no_button(machine);
            mouse_hide(machine);
            return;
        }
        const Key key = poll_key(machine);
        if (!key.empty()) {
            const int code = key.last_code();
            if (code == scan_code::kPageDown) scroll_forward(editor);
            if (code == scan_code::kPageUp) scroll_backward(editor);
            if (key.is_escape()) {
                widen_pointer_limits(machine);
                leave_sprite_mode(editor);
                mouse_hide(machine);
                return;
            }
        }
        write_position_readout(editor);
    }
}

}  // namespace

void area_copy_mode(Editor& editor) {
    Machine& machine = editor.machine;
    editor.sprite_flag = true;
    draw_panel(editor);
    mouse_set_limits(machine, 0, kLastColumn, kEditWindowFirstLine, kLastRow);
    mouse_show(machine);
    wait_any_button(machine);
    if (!left_alone(machine)) {
        wait_no_button(machine);
        leave_sprite_mode(editor);
        widen_pointer_limits(machine);
        mouse_show(machine);
        return;
    }
    const int start_column = machine.mouse.column() + 1;
    const int start_row = machine.mouse.row() + 1;
    mouse_hide(machine);
    const CopySize size = drag_rectangle(editor, start_column, start_row);
    copy_to_buffer(machine.memory, start_column - 1, start_row - 1, size);
    mouse_show(machine);
    wait_no_button(machine);
    stamp_until_done(editor, size);
}

}  // namespace glyphora
