#pragma once

#include <cstddef>
#include <deque>

#include "core/input_event.h"

namespace glyphora {

// Events decoded from the terminal and not yet handed to the program. They are bounded by the
// host, which reads the terminal only while nothing is pending, a block at a time, and hands
// the program a few events per wait. Once kCoalesceFrom events are pending, a motion with no
// button held replaces the buttonless motion before it: the pointer still ends where the mouse
// went. Presses, releases, keys and every motion with a button held (each one paints) are kept.
class PendingInput {
  public:
    static constexpr std::size_t kCoalesceFrom = 64;

    void push(InputEvent event);
    bool empty() const { return events_.empty(); }
    std::size_t size() const { return events_.size(); }
    InputEvent pop();
    void clear() { events_.clear(); }  // the buttons held stay as they were

  private:
    bool continues_last_motion(const MouseEvent& report) const;

    std::deque<InputEvent> events_;
    int buttons_ = 0;              // held after the last report pushed
    int buttons_before_last_ = 0;  // held before it: equal when the last one was a motion
};

}  // namespace glyphora
