#pragma once

#include <string>

#include "codecs/cell_grid.h"
#include "core/file_bytes.h"

namespace glyphora {

// ESC "[" ... "m" selecting the colours and blink of an attribute byte; always 12 bytes.
std::string ansi_escape_sequence(int attribute);

// The ANSI text of the cells, row after row without line ends: every cell's character,
// preceded by the escape sequence of its attribute at the first cell and wherever the
// attribute differs from the one before it.
FileBytes ansi_file_bytes(const CellGrid& cells);

}  // namespace glyphora
