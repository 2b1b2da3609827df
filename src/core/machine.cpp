/*
 * Snapshots the screen for the host and reads keys through the pacer, whose blocking keeps
 * wait_key from spinning while idle.
 */
#include "core/machine.h"

namespace glyphora {

ScreenFrame Machine::frame() const {
    ScreenFrame frame{memory.bytes().first<kScreenBytes>(), std::nullopt, std::nullopt};
    if (driver.pointer_visible())
        frame.pointer = CellPosition{driver.pointer_row(), driver.pointer_column()};
    // The console counts from 1 and the frame from 0: row 1, column 1 becomes 0, 0.
    if (console.cursor_visible())
        frame.cursor = CellPosition{console.cursor_row() - 1, console.cursor_column() - 1};
    return frame;
}

Key poll_key(Machine& machine) {
    machine.pacer.count_poll();
    return machine.keyboard.pop();
}

Key wait_key(Machine& machine) {
    for (;;) {
        Key key = poll_key(machine);
        if (!key.empty()) return key;
    }
}

}  // namespace glyphora
