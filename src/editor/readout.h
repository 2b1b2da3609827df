#pragma once

namespace glyphora {

struct Editor;

// Writes " X:" and "/ Y:" with the pointer's column and picture line at row 6 (from the last
// mouse status read).
void write_position_readout(Editor& editor);

}  // namespace glyphora
