#include "app/commands.h"

#include "core/mouse.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/panel.h"
#include "files/load_dialog.h"
#include "files/save_dialog.h"
#include "tools/area_copy_mode.h"
#include "tools/text_typing_mode.h"

namespace glyphora {

namespace {

void copy_area(Editor& editor) {
    store_window(editor.machine.memory, editor.view);
    area_copy_mode(editor);
}

enum class Pointer { kHiddenAround, kLeftToCommand };
enum class Loops { kBoth, kEditOnly };
enum class Panel { kStays, kLeaves };

}  // namespace

struct Hotkey {
    char letter;  // lower case
    void (*command)(Editor&);
    Pointer pointer;
    Loops loops;
    Panel panel;  // whether the panel loop ends after it
};

namespace {

constexpr Hotkey kHotkeys[] = {
    {'t', text_typing_mode, Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {'x', copy_area, Pointer::kHiddenAround, Loops::kEditOnly, Panel::kStays},
    {'c', confirm_clear, Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {'g', show_greetings, Pointer::kLeftToCommand, Loops::kBoth, Panel::kStays},
    {'h', show_hotkey_list, Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {'d', shell_to_dos, Pointer::kHiddenAround, Loops::kBoth, Panel::kLeaves},
    {'q', confirm_quit, Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {'b', toggle_blink, Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {'l', load_dialog, Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
    {'s', save_dialog, Pointer::kHiddenAround, Loops::kBoth, Panel::kStays},
};

}  // namespace

const Hotkey* hotkey_for(const Key& key, Loop loop) {
    const char letter = key.letter();
    if (letter == 0) return nullptr;
    for (const Hotkey& hotkey : kHotkeys) {
        if (hotkey.letter != letter) continue;
        if (loop == Loop::kPanel && hotkey.loops == Loops::kEditOnly) return nullptr;
        return &hotkey;
    }
    return nullptr;
}

bool run_hotkey(Editor& editor, const Hotkey& hotkey) {
    if (hotkey.pointer == Pointer::kHiddenAround) mouse_hide(editor.machine);
    hotkey.command(editor);
    if (hotkey.pointer == Pointer::kHiddenAround) mouse_show(editor.machine);
    return hotkey.panel == Panel::kLeaves;
}

}  // namespace glyphora
