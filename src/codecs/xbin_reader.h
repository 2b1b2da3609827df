#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_picture.h"

namespace glyphora {

// XBin (".XB"), plain or compressed. A font or palette of its own is skipped with a
// warning; its non-blink flag makes the picture iCE.
DecodedPicture read_xbin(std::span<const std::uint8_t> file);

}  // namespace glyphora
