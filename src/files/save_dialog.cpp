#include "files/save_dialog.h"

#include "editor/editor.h"

namespace glyphora {

// Placeholders until saving lands.
void save_dialog(Editor&) {}
void ask_save_range(Editor&) {}
std::optional<ChosenFileName> ask_file_name(Editor&, std::string_view, std::string_view) {
    return std::nullopt;
}

}  // namespace glyphora
