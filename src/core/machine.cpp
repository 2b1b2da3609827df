#include "core/machine.h"

namespace glyphora {

std::string poll_key(Machine& machine) {
    machine.pacer.count_poll();
    return machine.keyboard.pop();
}

std::string wait_key(Machine& machine) {
    for (;;) {
        std::string key = poll_key(machine);
        if (!key.empty()) return key;
    }
}

}  // namespace glyphora
