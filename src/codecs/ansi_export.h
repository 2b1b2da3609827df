#pragma once

#include <string>

#include "codecs/save_range.h"

namespace glyphora {

// ESC "[" ... "m" selecting the colours and blink of an attribute byte; always 12 bytes.
std::string ansi_escape_sequence(int attribute);

// The ANSI text of the range: every cell's character, preceded by the escape sequence of its
// attribute at the first cell and wherever the attribute differs from the byte before it.
FileBytes ansi_file_bytes(const DisplayMemory& memory, SaveRange range);

}  // namespace glyphora
