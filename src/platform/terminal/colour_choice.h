#pragma once

#include <optional>

#include "core/colours.h"
#include "platform/terminal/terminal_replies.h"

namespace glyphora {

// The mode that GLYPHORA_COLOURS names: "16", "palette" or "24bit"; none for anything else.
std::optional<ColourMode> forced_colour_mode(const char* value);

// The exact colours wherever the terminal can show them: its palette set where it takes one,
// else 24-bit colour where it said so or COLORTERM does, else the 16 ANSI colours. `forced`
// (GLYPHORA_COLOURS) overrides all of it.
ColourMode choose_colour_mode(const TerminalAbilities& abilities, const char* forced,
                              const char* colorterm);

// Whether the terminal's palette, as it answered the questions after the setting, holds the
// display's colours: each of the 16 answered, each within one step of its display colour.
bool palette_took(const ReportedPalette& reported);

}  // namespace glyphora
