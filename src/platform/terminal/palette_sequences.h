#pragma once

#include <string>
#include <string_view>

namespace glyphora {

// OSC 4: the terminal's 16 colours set to the display's, each ANSI number to the display
// colour it stands for, so that the 16-colour codes show the exact colours.
std::string palette_setting();

// OSC 104: the terminal's own palette back.
inline constexpr std::string_view kPaletteRestore = "\x1b]104\x1b\\";

}  // namespace glyphora
