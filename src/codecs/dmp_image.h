#pragma once

#include "codecs/save_range.h"

namespace glyphora {

inline constexpr int kDmpLines = 25;

// A complete DMP image file of the 25 picture lines from `first_line` on: header (offset word
// of the first line, length 4000) and cells; lines past the end of the picture are blank cells.
FileBytes dmp_image_bytes(const DisplayMemory& memory, int segment, int first_line);

}  // namespace glyphora
