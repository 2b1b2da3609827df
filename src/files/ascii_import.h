#pragma once

#include <string_view>

namespace glyphora {

struct Editor;

// Reads a plain character file into the picture store from the view line on, every byte one
// cell in the active attribute, a carriage return ending the line; then refreshes the edit
// window. An empty name does nothing; a missing file fails with 53 and is not created.
void import_ascii(Editor& editor, std::string_view name);

}  // namespace glyphora
