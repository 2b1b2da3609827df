#pragma once

namespace glyphora {

struct Editor;

// The edit loop: repeats edit_pass; it ends only by a failure or the end of the program.
[[noreturn]] void run_edit_loop(Editor& editor);

// One pass: panel hand-over, paint, one key (both dispatches) or erase, readout. A stroke
// (`stroke_painted`: painted or erased since the buttons went down) ends as an action at the
// release.
void edit_pass(Editor& editor, bool& stroke_painted);

}  // namespace glyphora
