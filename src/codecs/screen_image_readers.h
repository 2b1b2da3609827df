#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_picture.h"

namespace glyphora {

// A BANNER or DMP image loaded as the editor loads it: its data from picture line 1 on.
DecodedPicture read_screen_image_file(std::span<const std::uint8_t> file,
                                      const PictureLimits& limits = {});

}  // namespace glyphora
