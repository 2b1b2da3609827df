/*
 * Both loaders give read_screen_image a target offset, the view's own or the start of the picture
 * store, and then reload the edit window so that it shows what was read.
 */
#include "files/screen_image_load.h"

#include "core/screen_image.h"
#include "editor/edit_window.h"
#include "editor/editor.h"

namespace glyphora {

void load_dmp_image(Editor& editor, std::string_view name) {
    if (name.empty()) return;
    read_screen_image(editor.machine, name, editor.view.offset());
    load_window(editor.machine.memory, editor.view);
}

void load_banner_image(Editor& editor, std::string_view name) {
    if (name.empty()) return;
    read_screen_image(editor.machine, name, kPictureStoreOffset);
    load_window(editor.machine.memory, editor.view);
}

}  // namespace glyphora
