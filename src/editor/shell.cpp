#include <string_view>

#include "core/console.h"
#include "core/display_memory.h"
#include "core/machine.h"
#include "core/screen_image.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/panel.h"

namespace glyphora {

namespace {

constexpr int kShellColour = 0x07;

constexpr std::string_view kShellNotice[] = {
    "TO RETURN TO GLYPHORA PROFESSIONAL ENTER EXIT.",
    "REMEMBER, TO CHANGE TO THE GLYPHORA PRO DIRECTORY FIRST, COZ",
    "A KIND OF FEATURE (OR 'BUG') WOULD APPEAR..B->>>",
};

}  // namespace

// A failure of any step goes to the error page and the later steps do not run: no shell
// without the parked picture, and the store keeps the picture when the file cannot be read back.
void shell_to_dos(Editor& editor) {
    Machine& machine = editor.machine;
    Console& console = machine.console;
    store_window(machine.memory, editor.view);
    write_screen_image(machine, editor.temporary_file_name, kPictureStoreOffset,
                       kPictureStoreBytes);

    console.clear_screen();
    console.set_colours(kShellColour, 0);
    for (std::string_view line : kShellNotice) console.write_line(line);
    machine.host.run_shell(machine.frame());

    read_screen_image(machine, editor.temporary_file_name, kPictureStoreOffset);
    machine.files.delete_file(editor.temporary_file_name);
    load_window(machine.memory, editor.view);
    draw_panel(editor);
}

}  // namespace glyphora
