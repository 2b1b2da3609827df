#include "editor/panel_loop.h"

#include "editor/editor.h"

namespace glyphora {

// Placeholder until panel interaction lands.
void run_panel_loop(Editor&) {}

}  // namespace glyphora
