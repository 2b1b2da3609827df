#pragma once

namespace glyphora {

struct Editor;

// The one-line scroll step: forward (towards the end of the picture) below view line 182,
// backward above 50; the pointer is hidden around the window transfers. Otherwise nothing.
void scroll_forward(Editor& editor);
void scroll_backward(Editor& editor);

}  // namespace glyphora
