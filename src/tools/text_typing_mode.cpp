#include "tools/text_typing_mode.h"

#include "editor/editor.h"

namespace glyphora {

// Placeholder until the text typing mode lands.
void text_typing_mode(Editor&) {}

}  // namespace glyphora
