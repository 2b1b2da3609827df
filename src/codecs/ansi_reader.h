#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_picture.h"

namespace glyphora {

// Reads ANSI art as ANSI.SYS shows it: the SGR colours, cursor moves, save/restore,
// erase in display and line, CR, LF (also to column 1), tab, the wrap at the art's width (80
// unless its SAUCE record says otherwise) at once on writing the last column, SUB ending the
// art. The SAUCE record is read, not drawn; unknown sequences are skipped. ESC[2J starts the
// picture again. Where ANSI.SYS leaves a sequence undefined or a file is damaged, the cells
// are ansilove's. The bright codes 90-97 and 100-107 and the 256 and 24-bit colours (PabloDraw's
// too) are read, the latter as the nearest of the 16 with a warning; DCS, OSC, APC, PM and
// SOS strings are skipped whole.
DecodedPicture read_ansi(std::span<const std::uint8_t> file, const PictureLimits& limits = {});

}  // namespace glyphora
