#pragma once

namespace glyphora {

struct Editor;

// Writes " X:" and "/ Y:" with the pointer's column and picture line at row 6, from the last
// mouse status read; nothing while the pointer is on the panel or the divider.
void write_position_readout(Editor& editor);

}  // namespace glyphora
