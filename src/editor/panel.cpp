#include "editor/panel.h"

#include "editor/editor.h"

namespace glyphora {

// Placeholders until the panel lands.
void draw_panel(Editor&) {}
void toggle_blink(Editor&) {}

}  // namespace glyphora
