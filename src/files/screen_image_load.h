#pragma once

#include <string_view>

namespace glyphora {

struct Editor;

// Loads a one-screen DMP image at the view line, a six-page BANNER image into the whole
// picture store; then refreshes the edit window. An empty name does nothing.
void load_dmp_image(Editor& editor, std::string_view name);
void load_banner_image(Editor& editor, std::string_view name);

}  // namespace glyphora
