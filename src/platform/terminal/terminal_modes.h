#pragma once

#include <string_view>

namespace glyphora {

// Alternate screen, autowrap off, mouse reports of every motion in SGR form (set last, each
// mouse protocol overrides the one before), no cursor, pastes bracketed so that they are told
// from typing. The renderer clears on its first frame.
inline constexpr std::string_view kEnterModes =
    "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h\x1b[?25l\x1b[?2004h";

// The same undone in reverse order.
inline constexpr std::string_view kLeaveModes =
    "\x1b[?2004l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?7h\x1b[?25h"
    "\x1b[?1049l";

}  // namespace glyphora
