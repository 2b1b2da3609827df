#pragma once

#include <string>
#include <string_view>

namespace glyphora {

struct Editor;

void load_dialog(Editor& editor);
std::string choose_file(Editor& editor, std::string_view pattern);

}  // namespace glyphora
