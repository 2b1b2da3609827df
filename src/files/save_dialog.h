#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

struct Editor;

struct ChosenFileName {
    std::string typed_name;
    std::string full_name;
};

void save_dialog(Editor& editor);
void ask_save_range(Editor& editor);
// Empty when the user cancelled by entering an empty name.
std::optional<ChosenFileName> ask_file_name(Editor& editor, std::string_view prompt,
                                            std::string_view extension);

}  // namespace glyphora
