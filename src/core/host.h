#pragma once

#include <chrono>
#include <deque>
#include <optional>

#include "core/input_event.h"
#include "core/screen_frame.h"

namespace glyphora {

// Work a host does while it waits for input: when it is due and the user has made no input
// for a second.
class IdleWork {
  public:
    virtual ~IdleWork() = default;
    // When the work next wants to run; none while there is nothing to do.
    virtual std::optional<std::chrono::steady_clock::time_point> due() const = 0;
    virtual void run() = 0;
};

// What the editor needs from its surroundings: input, presentation of the screen,
// the command interpreter. Implemented by the terminal host and the scripted test host.
class Host {
  public:
    virtual ~Host() = default;

    // Shows the frame if it changed, then blocks until at least one event is in `queue`.
    virtual void wait_for_input(const ScreenFrame& frame, std::deque<InputEvent>& queue) = 0;

    // Whether a mouse is there, as the driver's reset reports it.
    virtual bool mouse_present() const = 0;

    // Runs the user's command interpreter interactively and waits for it; the frame's text
    // stays on the normal screen above it. Throws Failure (5, or 7 when memory is short)
    // when it cannot be started.
    virtual void run_shell(const ScreenFrame& frame) = 0;

    // Work to do while waiting; none by default. The work outlives its use by the host.
    virtual void set_idle_work(IdleWork* work) { static_cast<void>(work); }
};

}  // namespace glyphora
