/*
 * Maps typed keys to editor commands through one constant table and runs the command found. A loop
 * first calls hotkey_for with its own kind, then passes the entry to run_hotkey, which brackets
 * the call with pointer hiding where the entry asks for it and closes the action. Adding a command
 * takes only a new table row.
 */
#include "app/commands.h"

#include "core/mouse.h"
#include "editor/dialogs.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "editor/panel.h"
#include "editor/undo.h"
#include "files/load_dialog.h"
#include "files/save_dialog.h"
#include "tools/area_copy_mode.h"
#include "tools/text_typing_mode.h"

namespace glyphora {

namespace {

// Joins two calls into the single function a table row can hold; the window is stored before the
// copy mode starts.
void copy_area(Editor& editor) {
    store_window(editor.machine.memory, editor.view);
    area_copy_mode(editor);
}

// Control codes follow the alphabet: Y is the 25th letter, Z the 26th.
constexpr int kCtrlY = 25;
constexpr int kCtrlZ = 26;

enum class Pointer { kHiddenAround, kLeftToCommand };
enum class Loops { kBoth, kEditOnly };
enum class Panel { kStays, kLeaves };

}  // namespace

// Stays outside the unnamed namespace because the header declares this type for callers.
struct Hotkey {
    void (*command)(Editor&);
    int key;  // a lower-case letter (either case is typed) or a control character
    Pointer pointer;
    Loops loops;
    Panel panel;  // whether the panel loop ends after it
};

namespace {

constexpr Hotkey kHotkeys[] = {
    {text_typing_mode, 't', Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {copy_area, 'x', Pointer::kHiddenAround, Loops::kEditOnly, Panel::kStays},
    {confirm_clear, 'c', Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {show_greetings, 'g', Pointer::kLeftToCommand, Loops::kBoth, Panel::kStays},
    {show_hotkey_list, 'h', Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {shell_to_dos, 'd', Pointer::kHiddenAround, Loops::kBoth, Panel::kLeaves},
    {confirm_quit, 'q', Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {toggle_blink, 'b', Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {load_dialog, 'l', Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {save_dialog, 's', Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {undo_action, kCtrlZ, Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {redo_action, kCtrlY, Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
};

}  // namespace

const Hotkey* hotkey_for(const Key& key, Loop loop) {
    const int typed = key.letter() != 0 ? key.letter() : key.code();
    for (const Hotkey& hotkey : kHotkeys) {
        if (hotkey.key != typed) continue;
        // Keys are unique in the table, so the search can stop here: 'x' in the panel loop gives
        // null.
        if (loop == Loop::kPanel && hotkey.loops == Loops::kEditOnly) return nullptr;
        return &hotkey;
    }
    return nullptr;
}

bool run_hotkey(Editor& editor, const Hotkey& hotkey) {
    if (hotkey.pointer == Pointer::kHiddenAround) mouse_hide(editor.machine);
    hotkey.command(editor);
    if (hotkey.pointer == Pointer::kHiddenAround) mouse_show(editor.machine);
    // Runs after every command, whatever its pointer setting.
    end_action(editor);
    return hotkey.panel == Panel::kLeaves;
}

}  // namespace glyphora
