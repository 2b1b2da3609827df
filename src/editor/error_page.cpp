#include "editor/error_page.h"

#include "editor/editor.h"

namespace glyphora {

// Placeholder until error recovery lands.
void error_page(Editor&, int) {}

}  // namespace glyphora
