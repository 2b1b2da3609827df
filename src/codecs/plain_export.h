#pragma once

#include "codecs/save_range.h"

namespace glyphora {

inline constexpr int kCnvLines = 28;

// Each picture line of the range as its 80 characters and CR LF.
FileBytes ascii_file_bytes(const DisplayMemory& memory, SaveRange range);

// The characters of the 28 picture lines from `first_line` on, without line ends; lines past
// the end of the picture are blanks.
FileBytes cnv_file_bytes(const DisplayMemory& memory, int first_line);

}  // namespace glyphora
