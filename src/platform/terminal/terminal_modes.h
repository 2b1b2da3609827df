#pragma once

#include <string_view>

#include "platform/terminal/terminal_sequences.h"

namespace glyphora {

// Alternate screen, autowrap off, mouse reports of every motion in SGR form (set last, each
// mouse protocol overrides the one before), no cursor, pastes bracketed so that they are told
// from typing. The renderer clears on its first frame.
inline constexpr std::string_view kEnterModes =
    joined<set_mode<kAlternateScreenMode>, reset_mode<kAutowrapMode>, set_mode<kMouseClicksMode>,
           set_mode<kMouseDragsMode>, set_mode<kMouseMotionMode>, set_mode<kMouseSgrMode>,
           kHideCursor, set_mode<kBracketedPasteMode>>;

// The same undone in reverse order.
inline constexpr std::string_view kLeaveModes =
    joined<reset_mode<kBracketedPasteMode>, reset_mode<kMouseSgrMode>, reset_mode<kMouseMotionMode>,
           reset_mode<kMouseDragsMode>, reset_mode<kMouseClicksMode>, kSgrReset,
           set_mode<kAutowrapMode>, kShowCursor, reset_mode<kAlternateScreenMode>>;

}  // namespace glyphora
