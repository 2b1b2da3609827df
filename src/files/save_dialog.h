#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "codecs/save_range.h"

namespace glyphora {

struct Editor;

struct ChosenFileName {
    std::string typed_name;
    std::string full_name;  // the typed name and the format's extension
};

// The format menu; a letter runs that format's writer, Escape leaves everything as it was.
void save_dialog(Editor& editor);

// Shows the banner of the format and asks the lines it needs, until they are in range. Of the
// range only what the format asked is meant: the first line alone, or nothing.
SaveRange ask_save_range(Editor& editor, char format_letter);

// Empty when the user cancelled by entering an empty name (the editor is then restored).
std::optional<ChosenFileName> ask_file_name(Editor& editor, std::string_view prompt,
                                            std::string_view extension);

}  // namespace glyphora
