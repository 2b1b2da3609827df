/*
 * Keeps the held buttons in one bit mask; each report updates it and returns the new state.
 */
#include "platform/terminal/button_tracker.h"

namespace glyphora {

int ButtonTracker::press(int button) {
    held_ |= button;
    return held_;
}

int ButtonTracker::release(int button) {
    held_ = button == 0 ? 0 : held_ & ~button;
    return held_;
}

int ButtonTracker::motion(int named) {
    if (named == 0) held_ = 0;
    return held_;
}

}  // namespace glyphora
