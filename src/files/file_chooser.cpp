/*
 * Shows a full-screen directory listing and moves a highlight over it until a name is picked. No
 * list of entries is kept: names are read back from the screen's characters, and the way down is
 * tested there too. Each round paints the field inverted, waits for a key and paints it back
 * before moving. Escape, or Enter on a blank field, restores the editor and returns an empty name;
 * a picked name returns with the listing still on screen, for the caller to replace.
 */
#include "files/file_chooser.h"

#include "core/console.h"
#include "core/key.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "editor/panel.h"
#include "files/directory_listing.h"

namespace glyphora {

namespace {

constexpr int kLastHighlightColumn = 1 + 3 * kChooserColumnStep;  // 55

void write_field(Console& console, Highlight highlight, const std::string& name, int foreground,
                 int background) {
    console.set_colours(foreground, background);
    console.set_cursor(highlight.row, highlight.column);
    console.write_text(name);
}

void leave_chooser(Editor& editor) {
    load_window(editor.machine.memory, editor.view);
    draw_panel(editor);
}

}  // namespace

std::string field_name(const Console& console, Highlight highlight) {
    std::string name;
    // Twelve columns cover 8 + 1 + 3 characters and stop before the <DIR> mark. Inner blanks stay,
    // so PIC.DMP reads as "PIC     .DMP".
    for (int column = highlight.column; column < highlight.column + kFieldNameColumns; ++column)
        name.push_back(static_cast<char>(console.screen_char(highlight.row, column)));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

Highlight move_highlight(const Console& console, Highlight highlight, int code) {
    switch (code) {
        case scan_code::kUp:
            if (highlight.row > kChooserFirstRow) --highlight.row;
            break;
        case scan_code::kDown:
            // A blank below counts as no entry. The free-space line begins with a blank, which
            // stops the highlight in column 1.
            if (console.screen_char(highlight.row + 1, highlight.column) != ' ') ++highlight.row;
            break;
        case scan_code::kLeft:
            if (highlight.column > 1) highlight.column -= kChooserColumnStep;
            break;
        case scan_code::kRight:
            if (highlight.column + kChooserColumnStep <= kLastHighlightColumn)
                highlight.column += kChooserColumnStep;
            break;
        default:
            break;
    }
    return highlight;
}

std::string choose_file(Editor& editor, std::string_view pattern) {
    Machine& machine = editor.machine;
    Console& console = machine.console;
    store_window(machine.memory, editor.view);
    console.set_colours(7, 0, 0);
    console.clear_screen();
    console.write_text("      PLEASE CHOOSE ");
    console.write_text(pattern);
    console.write_line("-FILE:    (TO CANCEL PRESS ESCAPE)");
    console.write_line();
    // The title, an empty row and the directory line fill rows 1 to 3, so the entries begin on
    // kChooserFirstRow.
    write_directory_listing(console, machine.files, pattern);

    Highlight highlight;
    for (;;) {
        std::string name = field_name(console, highlight);
        write_field(console, highlight, name, 0, 7);
        const Key key = wait_key(machine);
        write_field(console, highlight, name, 7, 0);
        if (key.is_escape()) break;
        const int code = key.last_code();
        if (code == kEnter) {
            if (name.empty()) break;
            return name;
        }
        highlight = move_highlight(console, highlight, code);
    }
    leave_chooser(editor);
    return {};
}

}  // namespace glyphora
