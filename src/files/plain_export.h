#pragma once

#include "files/export_support.h"

namespace glyphora {

struct Editor;

inline constexpr int kCnvLines = 28;

// Each picture line of the range as its 80 characters and CR LF.
FileBytes ascii_file_bytes(const DisplayMemory& memory, SaveRange range);

// The characters of the 28 picture lines from `first_line` on, without line ends; lines past
// the end of the picture are blanks.
FileBytes cnv_file_bytes(const DisplayMemory& memory, int first_line);

// Save commands: ASCII text (".ASC") and X-Trakker picture (".CNV").
void export_ascii(Editor& editor);
void export_cnv(Editor& editor);

}  // namespace glyphora
