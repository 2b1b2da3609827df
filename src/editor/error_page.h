#pragma once

namespace glyphora {

struct Editor;

// Shows the failure code, waits for the right button, sets the restart flag and reloads the
// edit window; the caller then enters start_editor again.
void error_page(Editor& editor, int code);

}  // namespace glyphora
