#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_picture.h"

namespace glyphora {

// XBin (".XB"), plain or compressed. A font or palette of its own is skipped with a
// warning; its non-blink flag makes the picture iCE. A file shorter than its header says
// gives the rows it holds, with a warning.
DecodedPicture read_xbin(std::span<const std::uint8_t> file, const PictureLimits& limits = {});

}  // namespace glyphora
