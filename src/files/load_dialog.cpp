/*
 * Asks for a file format by letter, lets the user choose a matching file and hands its name to the
 * format's loader. One table pairs each letter with a file pattern and a loader function, so the
 * key loop needs no branch per format. The edit window is stored before the box covers it. Escape
 * loads it back, while after a choice the chooser or the loader does that and the dialog redraws
 * the panel.
 */
#include "files/load_dialog.h"

#include <string>
#include <string_view>

#include "core/key.h"
#include "editor/dialogs.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "editor/panel.h"
#include "editor/undo.h"
#include "files/ascii_import.h"
#include "files/screen_image_load.h"

namespace glyphora {

namespace {

constexpr int kLightMagenta = 13;
constexpr int kLightRed = 12;
constexpr int kBrightWhite = 15;

using Loader = void (*)(Editor&, std::string_view);

struct LoadFormat {
    char letter;  // lower case; the upper-case letter does the same
    std::string_view pattern;
    Loader loader;
    bool whole_picture;  // the file then holds all of the picture
};

// The menu text is written separately in draw_format_menu, so a new row here needs its letter
// shown there too.
constexpr LoadFormat kLoadFormats[] = {
    {'d', "*.DMP", load_dmp_image, false},
    {'b', "*.BAN", load_banner_image, true},
    {'a', "*.ASC", import_ascii, false},
};

const LoadFormat* format_of(const Key& key) {
    for (const LoadFormat& format : kLoadFormats)
        if (format.letter == key.letter()) return &format;
    return nullptr;
}

void write_in(Console& console, int foreground, std::string_view text) {
    console.set_colours(foreground, 0);
    console.write_text(text);
}

void draw_format_menu(Editor& editor) {
    Console& console = editor.machine.console;
    console.set_cursor(2, 4, false);
    console.set_colours(kBrightWhite, 0);
    draw_box(editor.machine.console, 49, 7);
    console.set_cursor(3, 5);
    write_in(console, kLightMagenta, " ENTER THE FORMAT OF THE FILE YOU WANT TO LOAD");
    console.set_cursor(5, 6);
    write_in(console, kLightRed, "    D");
    write_in(console, kBrightWhite, "MP,   ");
    write_in(console, kLightRed, "B");
    write_in(console, kBrightWhite, "ANNER,    ");
    write_in(console, kLightRed, "A");
    write_in(console, kBrightWhite, "SCii (xTRAKKER-CNV)");
    console.set_cursor(7, 6);
    write_in(console, kLightRed, "       ESCAPE  4  NOT LOADING AT ALL");
}

}  // namespace

void load_dialog(Editor& editor) {
    store_window(editor.machine.memory, editor.view);
    draw_format_menu(editor);
    for (;;) {
        const Key key = wait_key(editor.machine);
        if (key.is_escape()) {
            load_window(editor.machine.memory, editor.view);
            draw_panel(editor);
            return;
        }
        if (const LoadFormat* format = format_of(key)) {
            const std::string file_name = choose_file(editor, format->pattern);
            // A cancelled choice gives an empty name, on which the loaders return at once.
            format->loader(editor, file_name);
            if (format->whole_picture && !file_name.empty()) {
                // end_action can report the loaded picture to the rescue as changed, so
                // picture_kept has to come after it.
                end_action(editor);
                editor.machine.rescue.picture_kept();
            }
            draw_panel(editor);
            return;
        }
    }
}

}  // namespace glyphora
