#pragma once

#include "codecs/save_range.h"
#include "core/colours.h"

namespace glyphora {

// How blink is shown: as blinking text, or (iCE) as the bright background it stands for.
enum class BlinkMeaning { kBlink, kBrightBackground };

// The range as UTF-8 text for a modern terminal: every glyph of code page 437 (0 and 255 as
// blanks), colours as SGR (bright foregrounds as 90-97, never bold; black explicitly), each
// row ending in a reset and CR LF so that it shows right at any terminal width.
FileBytes terminal_art_bytes(const DisplayMemory& memory, SaveRange range, ColourMode mode,
                             BlinkMeaning blink);

}  // namespace glyphora
