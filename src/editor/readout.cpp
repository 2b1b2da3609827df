#include "editor/readout.h"

#include "editor/editor.h"

namespace glyphora {

// Placeholder until the edit loop lands.
void write_position_readout(Editor&) {}

}  // namespace glyphora
