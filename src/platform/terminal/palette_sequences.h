#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/terminal_replies.h"
#include "platform/terminal/terminal_sequences.h"

namespace glyphora {

// OSC 4: the terminal's 16 colours set to the display's, each ANSI number to the display
// colour it stands for, so that the 16-colour codes show the exact colours. One sequence per
// colour: some terminals (alacritty) drop a sequence that sets many.
std::string palette_setting();

// The 16 colours asked back (OSC 4 ; n ; ?), then the primary device attributes as the fence,
// so that a terminal that answers but did not take the setting (konsole) is found out.
std::string palette_questions();

// OSC 104 naming the 16 colours, then a bare OSC 104: the terminal's own palette back. Most
// terminals take one of the two (mlterm only the first).
inline constexpr std::string_view kPaletteRestore =
    joined<kOsc, kPaletteResetSixteen, kSt, kOsc, kPaletteReset, kSt>;

// kPaletteRestore, then each colour the terminal answered before the setting set back to that
// (OSC 4), for a terminal that takes no OSC 104 (rxvt-unicode).
std::string palette_restore(const ReportedPalette& own);

}  // namespace glyphora
