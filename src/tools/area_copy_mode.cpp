#include "tools/area_copy_mode.h"

#include "editor/editor.h"

namespace glyphora {

// Placeholders until the area copy mode lands.
void area_copy_mode(Editor&) {}
void draw_copy_frame(Editor&, int, int, int, int) {}
void copy_to_buffer(Editor&, int, int) {}
void stamp_buffer(Editor&, int, int) {}

}  // namespace glyphora
