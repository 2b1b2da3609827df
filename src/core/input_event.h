#pragma once

#include <variant>

#include "core/key.h"

namespace glyphora {

struct KeyEvent {
    Key key;
    bool pasted = false;  // came in a paste, not from the keyboard
};

// Mouse buttons as the driver reports them.
namespace mouse_button {
inline constexpr int kLeft = 1;
inline constexpr int kRight = 2;
inline constexpr int kMiddle = 4;
}  // namespace mouse_button

// A mouse report in cells (0-based, unclamped) with the buttons held.
struct MouseEvent {
    int buttons = 0;
    int column = 0;
    int row = 0;
};

using InputEvent = std::variant<KeyEvent, MouseEvent>;

}  // namespace glyphora
