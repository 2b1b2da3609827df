/*
 * Polls the mouse and the keyboard until the pointer's row passes kDividerLine or a command asks
 * to leave. Each turn of run_panel_loop refreshes the mouse state, handles a left or right press,
 * then at most one key, and tests the row last. Clicks pick colours and characters by reading the
 * screen cell under the pointer, or run a menu entry by column; keys move the pointer, scroll or
 * run hotkeys. The handlers report leaving through AfterCommand, and they share machine.mouse,
 * which mouse_status has to refresh before positions or buttons are used.
 */
#include "app/panel_loop.h"

#include "app/commands.h"
#include "core/input_event.h"
#include "core/key.h"
#include "core/machine.h"
#include "core/mouse.h"
#include "editor/dialogs.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "editor/panel.h"
#include "editor/scroll.h"
#include "editor/undo.h"
#include "files/load_dialog.h"
#include "files/save_dialog.h"
#include "tools/text_typing_mode.h"

namespace glyphora {

namespace {

constexpr int kMenuLine = 0;
constexpr int kFirstPaletteLine = 1;
constexpr int kLastPaletteLine = 2;
constexpr int kLastPaletteColumn = 31;
// These rows overlap the palette's rows 1 and 2. The palette is tested first, so there a character
// is picked only from column 32 on.
constexpr int kFirstCharacterPickLine = 1;
constexpr int kLastCharacterPickLine = 6;

// kLeavePanel makes run_panel_loop return at once, without its row test.
enum class AfterCommand { kStay, kLeavePanel };

int pointer_column(const Editor& editor) {
    return editor.machine.mouse.column();
}
int pointer_row(const Editor& editor) {
    return editor.machine.mouse.row();
}

bool on_colour_palette(const Editor& editor) {
    const int r = pointer_row(editor);
    return r >= kFirstPaletteLine && r <= kLastPaletteLine &&
           pointer_column(editor) <= kLastPaletteColumn;
}

void set_active_attribute(Editor& editor) {
    // Must follow every change to either part. The background part is a multiple of 16, so a
    // foreground of 14 and a background of 16 add up to attribute 30.
    editor.active_attribute = editor.foreground_part + editor.background_part;
}

void pick_foreground(Editor& editor) {
    // The attribute is taken whole, so this relies on palette cells having no background bits,
    // which would be added to background_part.
    editor.foreground_part =
        editor.machine.memory.read_attr(pointer_column(editor), pointer_row(editor));
    set_active_attribute(editor);
    draw_panel(editor);
}

void pick_background(Editor& editor) {
    const int swatch = editor.machine.memory.read_attr(pointer_column(editor), pointer_row(editor));
    // Only the three low bits count: a swatch of 12 gives 4 and so 64, the same as a swatch of 4.
    // The part is at most 112, so it never sets bit 7.
    editor.background_part = (swatch & 7) * 16;
    set_active_attribute(editor);
    draw_panel(editor);
}

void pick_character(Editor& editor) {
    const int r = pointer_row(editor);
    // Keeps a click on the menu line or below row 6 from changing the active character.
    if (r < kFirstCharacterPickLine || r > kLastCharacterPickLine) return;
    editor.active_character = editor.machine.memory.read_char(pointer_column(editor), r);
}

using Command = void (*)(Editor&);

struct MenuEntry {
    int first_column;
    int last_column;
    Command command;
    AfterCommand after;
};

// The menu bar's entries by pointer column; the separators between them run nothing, and the
// last entry reaches to the end of the row.
constexpr MenuEntry kMenuEntries[] = {
    {0, 5, confirm_clear, AfterCommand::kLeavePanel},
    {7, 12, text_typing_mode, AfterCommand::kStay},
    {14, 19, load_dialog, AfterCommand::kStay},
    {21, 26, save_dialog, AfterCommand::kStay},
    {28, 34, confirm_quit, AfterCommand::kStay},
    {36, 47, show_hotkey_list, AfterCommand::kStay},
    {49, kColumns - 1, toggle_blink, AfterCommand::kStay},
};

AfterCommand run_menu_entry(Editor& editor, int column) {
    for (const MenuEntry& entry : kMenuEntries) {
        if (column < entry.first_column || column > entry.last_column) continue;
        entry.command(editor);
        end_action(editor);
        // Fixed by the table, whatever the command did: confirm_clear leaves the panel whichever
        // way it was answered.
        return entry.after;
    }
    return AfterCommand::kStay;
}

// The pointer is hidden before cells are read from screen memory and before a command runs. Both
// returns show it again, and a new one must do so too.
AfterCommand handle_left_button(Editor& editor) {
    Machine& machine = editor.machine;
    mouse_hide(machine);
    mouse_status(machine);
    if (on_colour_palette(editor)) {
        pick_foreground(editor);
    } else {
        mouse_status(machine);
        pick_character(editor);
    }
    // Row 0 is neither a palette row nor a pick row, so a press there does nothing but run the
    // menu.
    if (pointer_row(editor) == kMenuLine &&
        run_menu_entry(editor, pointer_column(editor)) == AfterCommand::kLeavePanel) {
        mouse_show(machine);
        return AfterCommand::kLeavePanel;
    }
    mouse_show(machine);
    return AfterCommand::kStay;
}

void handle_right_button(Editor& editor) {
    Machine& machine = editor.machine;
    mouse_hide(machine);
    mouse_status(machine);
    // The button is tested again because mouse_status has just refreshed it and it may have been
    // released since the loop's test.
    if (machine.mouse.buttons == mouse_button::kRight && on_colour_palette(editor))
        pick_background(editor);
    mouse_show(machine);
}

struct PointerStep {
    int code;
    int columns;
    int rows;
};

constexpr PointerStep kPointerSteps[] = {
    {scan_code::kUp, 0, -1},
    {scan_code::kDown, 0, 1},
    {scan_code::kLeft, -1, 0},
    {scan_code::kRight, 1, 0},
};

// The driver keeps a position past a screen edge inside its limits.
void move_pointer_by(Editor& editor, const PointerStep& step) {
    // The step starts from the position read now: from column 10, kLeft asks for column 9.
    mouse_status(editor.machine);
    mouse_set_position(editor.machine, pointer_column(editor) + step.columns,
                       pointer_row(editor) + step.rows);
}

void handle_extended_key(Editor& editor, int code) {
    // Reversed against the edit loop: PgUp moves the view further down the picture.
    if (code == scan_code::kPageUp) return scroll_forward(editor);
    if (code == scan_code::kPageDown) return scroll_backward(editor);
    // Codes outside the table are ignored.
    for (const PointerStep& step : kPointerSteps)
        if (code == step.code) return move_pointer_by(editor, step);
}

// Extended keys never leave the panel; other keys do so only when run_hotkey returns true.
AfterCommand handle_key(Editor& editor, const Key& key) {
    if (key.is_extended()) {
        handle_extended_key(editor, key.last_code());
        return AfterCommand::kStay;
    }
    const Hotkey* hotkey = hotkey_for(key, Loop::kPanel);
    if (hotkey && run_hotkey(editor, *hotkey)) return AfterCommand::kLeavePanel;
    return AfterCommand::kStay;
}

}  // namespace

void run_panel_loop(Editor& editor) {
    Machine& machine = editor.machine;
    for (;;) {
        mouse_status(machine);
        if (machine.mouse.buttons == mouse_button::kLeft &&
            handle_left_button(editor) == AfterCommand::kLeavePanel)
            return;
        // handle_left_button refreshes the buttons as well, so this test may see a newer state
        // than the one above.
        if (machine.mouse.buttons == mouse_button::kRight) handle_right_button(editor);
        const Key key = poll_key(machine);
        if (!key.empty() && handle_key(editor, key) == AfterCommand::kLeavePanel) return;
        // Standing last, this test lets one full turn run even when the pointer is already past
        // the divider.
        if (pointer_row(editor) > kDividerLine) return;
    }
}

}  // namespace glyphora
