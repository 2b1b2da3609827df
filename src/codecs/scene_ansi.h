#pragma once

#include "codecs/cell_grid.h"
#include "core/file_bytes.h"

namespace glyphora {

// A picture written as the scene writes ANSI art.
struct SceneAnsi {
    FileBytes bytes;
    // Cells whose glyph ANSI cannot carry (9, 10, 13, 26 and 27 act on every reader), written
    // as the nearest glyph that it can: o, 254, 14, 16 and 17. The first one's column and row.
    int replaced_cells = 0;
    int first_replaced_x = 0;
    int first_replaced_y = 0;
};

// The picture as ANSI art that ANSI.SYS, ansilove and glyphora's reader read back to cells
// that look the same: each row's cells up to its last one that is not a space on black, a
// cursor move over longer runs of spaces on black, CR LF after a row shorter than
// `wrap_width` (the width at which readers wrap: the picture's when a SAUCE record says it,
// else 80), the shortest iCE-safe SGR change before a cell whose look differs from the pen
// (a blank takes any foreground, a full block any background), and a reset at the end. A
// glyph 0 is written as a blank. At least one cell of the last row is written, so that
// readers see every row.
SceneAnsi scene_ansi(const CellGrid& grid, int wrap_width);

}  // namespace glyphora
