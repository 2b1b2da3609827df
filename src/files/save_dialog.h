#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

struct Editor;

struct ChosenFileName {
    std::string typed_name;
    std::string full_name;  // the typed name and the format's extension
};

// The format menu; a letter runs that format's writer, Escape leaves everything as it was.
void save_dialog(Editor& editor);

// Shows the banner of the format letter and asks the lines that format needs, until they are
// in range; sets the editor's first and last save line accordingly.
void ask_save_range(Editor& editor);

// Empty when the user cancelled by entering an empty name (the editor is then restored).
std::optional<ChosenFileName> ask_file_name(Editor& editor, std::string_view prompt,
                                            std::string_view extension);

}  // namespace glyphora
