#include "core/machine.h"

namespace glyphora {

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
