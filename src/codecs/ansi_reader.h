#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_picture.h"

namespace glyphora {

// Reads ANSI art as ANSI.SYS shows it: the SGR colours, cursor moves, save/restore,
// erase in display and line, CR, LF (also to column 1), tab, the wrap at the art's width (80
// unless its SAUCE record says otherwise) at once on writing the last column, SUB ending the
// art. The SAUCE record is read, not drawn; unknown sequences are skipped.
DecodedPicture read_ansi(std::span<const std::uint8_t> file, const PictureLimits& limits = {});

}  // namespace glyphora
