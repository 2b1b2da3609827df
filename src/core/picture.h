#pragma once

#include <array>
#include <cstdint>

#include "core/display_memory.h"

namespace glyphora {

// The 150 picture lines, 160 bytes each, as the picture store holds them.
using PictureBytes = std::array<std::uint8_t, kPictureStoreBytes>;

}  // namespace glyphora
