#pragma once

namespace glyphora {

struct Editor;

// The X key: drag a rectangle of the edit window into the copy buffer, then stamp it with the
// left button until another button or Escape ends the mode.
void area_copy_mode(Editor& editor);

}  // namespace glyphora
