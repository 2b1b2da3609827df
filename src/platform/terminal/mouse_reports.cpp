/*
 * Reduces both report formats to one code with 1-based coordinates, then lets the button tracker
 * work out which buttons are held. The tracker carries state between reports, so reports have to
 * be passed in the order they arrive.
 */
#include "platform/terminal/mouse_reports.h"

#include <algorithm>

namespace glyphora {

namespace {

constexpr long kButtonBits = 3;
constexpr long kNoButton = 3;
constexpr long kMotion = 32;
constexpr long kWheel = 64;
constexpr long kExtraButtons = 128;  // buttons 8-11
constexpr int kX10Offset = 32;

int button_mask(long button) {
    switch (button) {
        case 0:
            return mouse_button::kLeft;
        case 1:
            return mouse_button::kMiddle;
        case 2:
            return mouse_button::kRight;
        default:
            return 0;
    }
}

// Clamps before narrowing to int: 1 gives column 0, and so does 0.
int cell(long one_based) {
    return static_cast<int>(std::clamp(one_based - 1, 0L, long{MouseReports::kMaxCell}));
}

}  // namespace

std::optional<MouseEvent> MouseReports::sgr(long code, long x, long y, bool release) {
    return report(code, x, y, release);
}

std::optional<MouseEvent> MouseReports::x10(int code_byte, int x_byte, int y_byte) {
    // Byte 32 gives code 0, a left press; byte 35 gives code 3, a release; byte 67 gives 35,
    // motion without a button.
    const long code = code_byte - kX10Offset;
    // In X10 a release is button 3 and does not say which button.
    const bool release = code >= 0 && (code & kButtonBits) == kNoButton && !(code & kMotion);
    return report(code, x_byte - kX10Offset, y_byte - kX10Offset, release);
}

std::optional<MouseEvent> MouseReports::report(long code, long x, long y, bool release) {
    // Has to precede the button bits: wheel code 64 has button bits 0 and would pass for a left
    // press.
    if (code < 0 || code & (kWheel | kExtraButtons)) return std::nullopt;
    const long button = code & kButtonBits;
    int held = 0;
    if (release) {
        held = buttons_.release(button == kNoButton ? 0 : button_mask(button));
    } else if (code & kMotion) {
        held = buttons_.motion(button == kNoButton ? 0 : button_mask(button));
    } else {
        held = buttons_.press(button_mask(button));
    }
    return MouseEvent{held, cell(x), cell(y)};
}

}  // namespace glyphora
