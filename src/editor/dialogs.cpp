#include "editor/dialogs.h"

#include "editor/editor.h"

namespace glyphora {

// Placeholders until the dialog screens land.
void draw_box(Editor&, int, int) {}
void confirm_clear(Editor&) {}
void confirm_quit(Editor&) {}
void show_hotkey_list(Editor&) {}
void show_greetings(Editor&) {}
void shell_to_dos(Editor&) {}

}  // namespace glyphora
