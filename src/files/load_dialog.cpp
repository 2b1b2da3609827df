#include "files/load_dialog.h"

#include "editor/editor.h"

namespace glyphora {

// Placeholders until loading lands.
void load_dialog(Editor&) {}
std::string choose_file(Editor&, std::string_view) { return {}; }

}  // namespace glyphora
