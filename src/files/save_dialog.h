#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/export_support.h"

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

// The save range as the editor holds it.
SaveRange current_save_range(const Editor& editor);

// The common end of a save: cursor hidden, edit window reloaded, panel redrawn.
void finish_save(Editor& editor);

// Writes the file under the full name (replacing one of that name) and ends the save.
void write_saved_file(Editor& editor, const ChosenFileName& name,
                      std::span<const std::uint8_t> bytes);

}  // namespace glyphora
