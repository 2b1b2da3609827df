#pragma once

namespace glyphora {

class Machine;

// Sets the display kind (colour on this platform) and writes its message at row 25, column 5.
void detect_display(Machine& machine);

}  // namespace glyphora
