#include "core/display_kind.h"

#include "core/machine.h"

namespace glyphora {

// Placeholder until start-up lands.
void detect_display(Machine&) {}

}  // namespace glyphora
