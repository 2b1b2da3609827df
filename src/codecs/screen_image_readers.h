#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_picture.h"

namespace glyphora {

// A BANNER image loaded as the editor loads it: its data from picture line 1 on.
DecodedPicture read_banner(std::span<const std::uint8_t> file);

// A DMP image: its screen from picture line 1 on.
DecodedPicture read_dmp(std::span<const std::uint8_t> file);

// The ASCII form as the editor's import reads it, from picture line 1 in attribute 15: a
// carriage return ends a line, line feeds are ignored, a long line runs on.
DecodedPicture read_ascii(std::span<const std::uint8_t> file);

}  // namespace glyphora
