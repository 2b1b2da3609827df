#pragma once

namespace glyphora {

class Machine;

enum class DisplayKind { kColour, kMonochrome };

// Sets the display kind (colour on this platform) and writes its message at row 25, column 5.
void detect_display(Machine& machine);

}  // namespace glyphora
