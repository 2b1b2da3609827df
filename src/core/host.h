#pragma once

#include <deque>
#include <functional>

#include "core/input_event.h"
#include "core/screen_frame.h"

namespace glyphora {

class Rescue;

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
    // when it cannot be started. When the program is ended meanwhile (a terminating signal),
    // `ending` runs once the picture is safe in the rescue, and this does not return.
    virtual void run_shell(const ScreenFrame& frame, const std::function<void()>& ending) = 0;

    // The picture's rescue, for the host to autosave while the user pauses and to write when
    // the program ends unasked (a signal, a crash, the terminal gone). It outlives the host's
    // use of it. A host without such ways to end ignores it.
    virtual void set_rescue(Rescue* rescue) { static_cast<void>(rescue); }
};

}  // namespace glyphora
