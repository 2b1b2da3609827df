#include <string_view>

#include "core/console.h"
#include "core/display_memory.h"
#include "core/failure.h"
#include "core/machine.h"
#include "core/parking_file.h"
#include "core/screen_image.h"
#include "core/screen_image_codec.h"
#include "editor/dialogs.h"
#include "editor/edit_window.h"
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

// A parking image an ended run left behind may be the only copy of its picture.
void keep_as_rescue(Machine& machine, std::span<const std::uint8_t> image) {
    if (!machine.rescue.keep(image)) throw Failure(failure_code::kPathFileAccessError);
}

}  // namespace

// A failure of any step goes to the error page and the later steps do not run: no shell
// without the parked picture, and the store keeps the picture when the file cannot be read back.
void shell_to_dos(Editor& editor) {
    Machine& machine = editor.machine;
    Console& console = machine.console;
    store_window(machine.memory, editor.view);
    ParkingFile parked = ParkingFile::create(
        machine.files.directory(), editor.temporary_file_name,
        encode_screen_image(machine.memory, segment_of(machine.display_kind), kPictureStoreOffset,
                            kPictureStoreBytes),
        [&machine](std::span<const std::uint8_t> image) { keep_as_rescue(machine, image); });

    console.clear_screen();
    console.set_colours(kShellColour, 0);
    for (std::string_view line : kShellNotice) console.write_line(line);
    // Keys typed ahead (the rest of a paste that held the D) were meant for the shell, which
    // never sees them: none of them acts after it either.
    machine.pacer.drop_keys();
    try {
        // Ended meanwhile, the program has rescued the picture: the parked copy is not needed,
        // unless it was edited in the shell.
        machine.host.run_shell(machine.frame(), [&parked] { parked.remove_if_unchanged(); });
    } catch (const Failure&) {
        parked.remove();  // no shell ran: nothing to read back
        throw;
    }

    read_screen_image(machine, editor.temporary_file_name, kPictureStoreOffset);
    machine.files.delete_file(editor.temporary_file_name);
    load_window(machine.memory, editor.view);
    draw_panel(editor);
}

}  // namespace glyphora
