#pragma once

#include <optional>

#include "core/input_event.h"
#include "platform/terminal/button_tracker.h"

namespace glyphora {

// Turns the terminal's mouse reports into the driver's view: the buttons held (bit 0 left,
// bit 1 right, bit 2 middle) and the 0-based cell. The terminal names only the button that
// changed, so the mask of held buttons is kept here. Wheel reports and modifiers are ignored;
// coordinates are clamped to kMaxCell. Only a press puts a button down (ButtonTracker).
class MouseReports {
  public:
    static constexpr int kMaxCell = 9999;

    // CSI < code ; x ; y M (press, motion) or m (release); x, y 1-based.
    std::optional<MouseEvent> sgr(long code, long x, long y, bool release);

    // CSI M then three bytes 32 + code, 32 + x, 32 + y.
    std::optional<MouseEvent> x10(int code_byte, int x_byte, int y_byte);

  private:
    std::optional<MouseEvent> report(long code, long x, long y, bool release);

    ButtonTracker buttons_;
};

}  // namespace glyphora
