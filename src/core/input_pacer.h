#pragma once

#include <deque>

#include "core/input_event.h"

namespace glyphora {

class Host;
class Machine;

// Turns the program's polling into an idle-friendly loop: every mouse status read and key poll
// counts; the next queued event is applied only after kPollsPerEvent polls since the last one,
// so every state the user produced is seen by whole passes of the running loop. With nothing
// queued the host presents the screen and blocks. Pasted keys the keyboard refuses are
// dropped without counting.
class InputPacer {
  public:
    static constexpr int kPollsPerEvent = 16;

    explicit InputPacer(Machine& machine) : machine_(machine) {}

    void count_poll();
    // Drops the keys typed ahead, queued or in the keyboard buffer; mouse reports stay.
    void drop_keys();

  private:
    bool refused(const InputEvent& event) const;
    void apply(const InputEvent& event);

    Machine& machine_;
    std::deque<InputEvent> queue_;
    int polls_since_event_ = 0;
};

}  // namespace glyphora
