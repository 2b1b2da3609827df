#pragma once

#include "core/input_event.h"

namespace glyphora {

// A larger terminal reports the mouse beyond the 80 x 25 screen. Such a report moves the
// pointer to the screen's edge but presses nothing there: a button pressed outside the screen
// stays unreported until it is released, also if the mouse comes back meanwhile. Buttons held
// from inside stay held, and releases always count.
class OffScreenReports {
  public:
    MouseEvent confine(const MouseEvent& report);

  private:
    int held_ = 0;        // as the terminal reported them
    int suppressed_ = 0;  // pressed outside the screen, not yet released
};

}  // namespace glyphora
