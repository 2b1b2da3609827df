#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_picture.h"

namespace glyphora {

// A BANNER or DMP image loaded as the editor loads it: its data from picture line 1 on.
DecodedPicture read_screen_image_file(std::span<const std::uint8_t> file,
                                      const PictureLimits& limits = {});

// The ASCII form as the editor's import reads it, from picture line 1 in attribute 15: a
// carriage return ends a line, line feeds are ignored, a long line runs on.
DecodedPicture read_ascii(std::span<const std::uint8_t> file, const PictureLimits& limits = {});

}  // namespace glyphora
