#include "tools/text_typing_mode.h"

#include <string>

#include "core/key.h"
#include "core/keyboard.h"
#include "core/machine.h"
#include "core/mouse.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "editor/panel.h"
#include "editor/scroll.h"

namespace glyphora {

namespace {

constexpr int kLastColumn = kColumns - 1;
constexpr int kFirstRow = kEditWindowFirstLine;  // 0-based screen rows of the edit window
constexpr int kLastRow = kScreenLines - 1;

// The text cursor: 0-based column and screen row.
struct TextCursor {
    int x = 0;
    int y = 0;
};

TextCursor place_cursor(Machine& machine) {
    mouse_set_limits(machine, 0, kLastColumn, kFirstRow, kLastRow);
    mouse_show(machine);
    wait_no_button(machine);
    wait_left_button(machine);
    const TextCursor cursor{machine.mouse.column(), machine.mouse.row()};
    mouse_hide(machine);
    mouse_set_limits(machine, 0, kLastColumn, 0, kLastRow);
    machine.console.set_cursor(cursor.y + 1, cursor.x + 1, true);
    return cursor;
}

void handle_extended_key(Editor& editor, TextCursor& cursor, int code) {
    switch (code) {
        case scan_code::kHome:
            cursor.x = 0;
            break;
        case scan_code::kEnd:
            cursor.x = kLastColumn;
            break;
        case scan_code::kLeft:
            if (cursor.x > 0) --cursor.x;
            break;
        case scan_code::kRight:
            if (cursor.x < kLastColumn) ++cursor.x;
            break;
        case scan_code::kUp:
            if (cursor.y > kFirstRow) --cursor.y;
            break;
        case scan_code::kDown:
            if (cursor.y < kLastRow) ++cursor.y;
            break;
        case scan_code::kPageUp:  // the picture moves up under the cursor
            scroll_forward(editor);
            break;
        case scan_code::kPageDown:
            scroll_backward(editor);
            break;
        default:
            break;
    }
}

void handle_character(Editor& editor, TextCursor& cursor, int character) {
    DisplayMemory& memory = editor.machine.memory;
    switch (character) {
        case kBackspace:
            if (cursor.x > 0) {
                --cursor.x;
                memory.put_cell(cursor.x, cursor.y, kBlankCharacter, editor.active_attribute);
            }
            break;
        case kEnter:
            if (cursor.y < kLastRow) {
                ++cursor.y;
                cursor.x = 0;
            }
            break;
        default:  // every other code, control characters included, is typed as itself
            memory.put_cell(cursor.x, cursor.y, character, editor.active_attribute);
            if (cursor.x < kLastColumn) ++cursor.x;
            break;
    }
}

}  // namespace

void text_typing_mode(Editor& editor) {
    Machine& machine = editor.machine;
    const PasteTyping pastes(machine.keyboard);  // a paste is typed here and nowhere else
    TextCursor cursor = place_cursor(machine);
    for (;;) {
        const Key key = wait_key(machine);
        if (key.is_escape()) {
            machine.console.set_cursor(std::nullopt, std::nullopt, false);
            draw_panel(editor);
            // The callers act on the last status read. Left as the click that placed the
            // cursor, it would look like a held left button and paint over the typed text.
            mouse_status(machine);
            return;
        }
        if (key.is_extended())
            handle_extended_key(editor, cursor, key.last_code());
        else
            handle_character(editor, cursor, static_cast<unsigned char>(key.text().front()));
        machine.console.set_cursor(cursor.y + 1, cursor.x + 1);
    }
}

}  // namespace glyphora
