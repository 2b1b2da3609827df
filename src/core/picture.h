#pragma once

#include <array>
#include <cstdint>

#include "core/display_memory.h"

namespace glyphora {

// The 150 picture lines as the user sees them: the picture store with the edit window's
// rows laid over the lines in view.
using PictureBytes = std::array<std::uint8_t, kPictureStoreBytes>;

PictureBytes current_picture(const DisplayMemory& memory, const View& view);

// Writes a picture into the picture store and refreshes the edit window from it.
void put_picture(DisplayMemory& memory, const View& view, const PictureBytes& picture);

}  // namespace glyphora
