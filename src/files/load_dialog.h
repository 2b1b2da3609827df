#pragma once

#include "files/file_chooser.h"

namespace glyphora {

struct Editor;

// The load command: the format box, then the file chooser and the format's loader.
void load_dialog(Editor& editor);

}  // namespace glyphora
