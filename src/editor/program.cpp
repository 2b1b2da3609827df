#include "editor/program.h"

#include "core/failure.h"
#include "editor/editor.h"

namespace glyphora {

// Placeholder until start-up lands.
int run_program(Editor&) { return 0; }
void start_editor(Editor&) {}

}  // namespace glyphora
