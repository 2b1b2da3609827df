/*
 * Clamps mouse reports to the screen and masks out buttons first pressed outside it, remembering
 * both masks between reports.
 */
#include "platform/terminal/off_screen_reports.h"

#include <algorithm>

#include "core/display_memory.h"

namespace glyphora {

MouseEvent OffScreenReports::confine(const MouseEvent& report) {
    const bool outside = report.column < 0 || report.column >= kColumns || report.row < 0 ||
                         report.row >= kScreenLines;
    // Compares with the previous report, so it has to run before held_ is overwritten.
    const int pressed = report.buttons & ~held_;
    held_ = report.buttons;
    suppressed_ &= report.buttons;  // released
    if (outside) suppressed_ |= pressed;
    return MouseEvent{report.buttons & ~suppressed_, std::clamp(report.column, 0, kColumns - 1),
                      std::clamp(report.row, 0, kScreenLines - 1)};
}

}  // namespace glyphora
