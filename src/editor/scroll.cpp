#include "editor/scroll.h"

#include "editor/editor.h"

namespace glyphora {

// Placeholders until the edit loop lands.
void scroll_forward(Editor&) {}
void scroll_backward(Editor&) {}

}  // namespace glyphora
