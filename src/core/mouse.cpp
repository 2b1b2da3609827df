/*
 * Passes the program's mouse requests on to the driver, turning cells into pixels on the way in.
 * mouse_status copies the driver's state into machine.mouse, and the waits spin on it, so a
 * finished wait leaves its answer there for the caller.
 */
#include "core/mouse.h"

#include "core/key.h"
#include "core/machine.h"

namespace glyphora {

namespace {
constexpr int kCell = MouseDriver::kCellPixels;
}  // namespace

void mouse_show(Machine& machine) {
    machine.driver.show();
}

void mouse_hide(Machine& machine) {
    machine.driver.hide();
}

void mouse_status(Machine& machine) {
    machine.pacer.count_poll();
    const auto status = machine.driver.status();
    machine.mouse = {status.buttons, status.x, status.y};
}

void mouse_set_position(Machine& machine, int column, int row) {
    machine.driver.set_position(column * kCell, row * kCell);
}

// Both ends are inclusive cells: columns 0 to 79 become pixels 0 to 632.
void mouse_set_limits(Machine& machine, int first_column, int last_column, int first_row,
                      int last_row) {
    machine.driver.set_horizontal_limits(first_column * kCell, last_column * kCell);
    machine.driver.set_vertical_limits(first_row * kCell, last_row * kCell);
}

void wait_any_button(Machine& machine) {
    do mouse_status(machine);
    while (machine.mouse.buttons == 0);
}

// Escape is reported as a left press, so callers need only test machine.mouse.buttons; the
// position stays that of the last status read. Other keys polled here are used up.
void wait_button_or_escape(Machine& machine) {
    for (;;) {
        mouse_status(machine);
        if (machine.mouse.buttons != 0) return;
        if (poll_key(machine).is_escape()) {
            machine.mouse.buttons = mouse_button::kLeft;
            return;
        }
    }
}

// The comparison is exact: left held together with another button does not end the wait.
void wait_left_button(Machine& machine) {
    do mouse_status(machine);
    while (machine.mouse.buttons != mouse_button::kLeft);
}

void wait_no_button(Machine& machine) {
    do mouse_status(machine);
    while (machine.mouse.buttons != 0);
}

void wait_right_button(Machine& machine) {
    do mouse_status(machine);
    while (machine.mouse.buttons != mouse_button::kRight);
}

}  // namespace glyphora
