#pragma once

#include <string_view>

#include "codecs/cell_grid.h"
#include "core/colours.h"
#include "core/control_sequences.h"
#include "core/file_bytes.h"

namespace glyphora {

// How blink is shown: as blinking text, or (iCE) as the bright background it stands for.
enum class BlinkMeaning { kBlink, kBrightBackground };

// The cells as UTF-8 text for a modern terminal: every glyph of code page 437 (0 and 255 as
// blanks), colours as SGR (bright foregrounds as 90-97, never bold; black explicitly), each
// row ending in a reset and CR LF so that it shows right at any terminal width.
FileBytes terminal_art_bytes(const CellGrid& cells, ColourMode mode, BlinkMeaning blink);

// Around art wider than the terminal: rows are cut at its right edge instead of wrapping.
inline constexpr std::string_view kLineWrapOff = reset_mode<kAutowrapMode>;
inline constexpr std::string_view kLineWrapOn = set_mode<kAutowrapMode>;

}  // namespace glyphora
