/*
 * Queues input events in order and, once many wait, folds successive buttonless mouse motions into
 * the newest one.
 */
#include "platform/terminal/pending_input.h"

#include <utility>

namespace glyphora {

void PendingInput::push(InputEvent event) {
    const auto* report = std::get_if<MouseEvent>(&event);
    if (report == nullptr) {
        events_.push_back(std::move(event));
        return;
    }
    if (continues_last_motion(*report)) {
        events_.back() = *report;
        return;
    }
    buttons_before_last_ = buttons_;
    buttons_ = report->buttons;
    events_.push_back(std::move(event));
}

InputEvent PendingInput::pop() {
    InputEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

// A report without buttons is a motion only if none was held before it; after a press it is a
// release. Checking buttons_before_last_ too keeps a release from being overwritten.
bool PendingInput::continues_last_motion(const MouseEvent& report) const {
    if (events_.size() < kCoalesceFrom) return false;
    const auto* last = std::get_if<MouseEvent>(&events_.back());
    return last != nullptr && report.buttons == 0 && last->buttons == 0 &&
           buttons_before_last_ == 0;
}

}  // namespace glyphora
