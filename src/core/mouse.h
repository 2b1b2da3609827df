#pragma once

namespace glyphora {

class Machine;

// The program's own layer over the mouse driver. Positions in cells are multiplied by 8.
void mouse_show(Machine& machine);
void mouse_hide(Machine& machine);
void mouse_status(Machine& machine);
void mouse_set_position(Machine& machine, int column, int row);
void mouse_set_limits(Machine& machine, int first_column, int last_column, int first_row,
                      int last_row);

// Waits: each polls mouse_status until its condition holds.
void wait_any_button(Machine& machine);
void wait_button_or_escape(Machine& machine);
void wait_left_button(Machine& machine);
void wait_no_button(Machine& machine);
void wait_right_button(Machine& machine);

}  // namespace glyphora
