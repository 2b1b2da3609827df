#pragma once

namespace glyphora {

class Machine;

// The start's two checks of the machine, each with its message on the screen.

// Sets the display kind (colour on this platform) and writes its message at row 25, column 5.
void detect_display(Machine& machine);

// Resets the mouse driver and writes the button count at row 24; ends the program when there
// is no driver.
void mouse_reset_detect(Machine& machine);

}  // namespace glyphora
