/*
 * Releases queued host events to the keyboard buffer or the mouse driver at a pace set by the
 * program's own polls.
 */
#include "core/input_pacer.h"

#include "core/machine.h"

namespace glyphora {

void InputPacer::count_poll() {
    // Polls 1 to 15 after an event return here; the 16th goes on to the next event.
    if (++polls_since_event_ < kPollsPerEvent) return;
    for (;;) {
        if (queue_.empty()) machine_.host.wait_for_input(machine_.frame(), queue_);
        // The count stays at its limit, so the very next poll asks the host again.
        if (queue_.empty()) return;
        InputEvent event = std::move(queue_.front());
        queue_.pop_front();
        if (refused(event)) continue;  // a paste nobody types costs no polls
        apply(event);
        polls_since_event_ = 0;
        return;
    }
}

void InputPacer::drop_keys() {
    // Both stores must be emptied, or keys still queued would reach the keyboard on later polls.
    std::erase_if(queue_,
                  [](const InputEvent& event) { return std::holds_alternative<KeyEvent>(event); });
    machine_.keyboard.clear();
}

bool InputPacer::refused(const InputEvent& event) const {
    const auto* key = std::get_if<KeyEvent>(&event);
    return key != nullptr && machine_.keyboard.refuses(key->pasted);
}

void InputPacer::apply(const InputEvent& event) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
        if (!key->key.empty()) machine_.keyboard.push(key->key, key->pasted);
    } else if (const auto* report = std::get_if<MouseEvent>(&event)) {
        machine_.driver.apply_report(report->buttons, report->column, report->row);
    }
}

}  // namespace glyphora
