#pragma once

#include <string_view>

namespace glyphora {

struct Editor;

// One-screen DMP images and six-page BANNER images.
void save_dmp_image(Editor& editor);
void save_banner_image(Editor& editor);
void load_dmp_image(Editor& editor, std::string_view name);
void load_banner_image(Editor& editor, std::string_view name);

}  // namespace glyphora
