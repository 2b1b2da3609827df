/*
 * Declares the panel's loop, which returns once the panel is left.
 */
#pragma once

namespace glyphora {

struct Editor;

void run_panel_loop(Editor& editor);

}  // namespace glyphora
