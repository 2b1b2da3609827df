#pragma once

#include <string>

namespace glyphora {

// How colours reach the terminal: the 16 ANSI colours in the terminal's own palette, the same
// codes with the terminal's palette set to the display's colours, or 24-bit colour.
enum class ColourMode { kSixteen, kPalette, kTrueColour };

// 24-bit colour where COLORTERM says the terminal has it ("truecolor", "24bit").
ColourMode colour_mode_from(const char* colorterm);

// Append the SGR parameters (no CSI, no "m") that select display colour `colour` 0-15 as
// foreground or background (8-15 as a background are the bright ones of iCE colours).
void append_foreground(std::string& parameters, ColourMode mode, int colour);
void append_background(std::string& parameters, ColourMode mode, int colour);

}  // namespace glyphora
