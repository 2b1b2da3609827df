/*
 * Writes screen images of the picture to files the user names. The one-screen image is first built
 * in memory as a header and a run of cells, while the six-page image goes straight from the
 * picture store to the file. An empty name ends either save before anything is written.
 */
#include "files/screen_image_save.h"

#include "core/machine.h"
#include "core/screen_image.h"
#include "core/screen_image_codec.h"
#include "editor/editor.h"
#include "files/picture_images.h"
#include "files/save_dialog.h"

namespace glyphora {

FileBytes dmp_image_bytes(const DisplayMemory& memory, int segment, int first_line) {
    FileBytes out = encode_screen_image_header(
        {segment, DisplayMemory::offset_of(0, display_line_of(first_line)), kScreenBytes});
    const auto bytes = memory.bytes();
    for (int line = first_line; line < first_line + kDmpLines; ++line) {
        if (line <= kPictureLines) {
            const auto start = bytes.begin() + DisplayMemory::offset_of(0, display_line_of(line));
            out.insert(out.end(), start, start + kLineBytes);
        } else {
            for (int x = 0; x < kColumns; ++x) {
                out.push_back(kBlankCharacter);
                out.push_back(kBlankFillAttribute);
            }
        }
    }
    return out;
}

void save_dmp_image(Editor& editor) {
    ask_save_range(editor);
    const auto name = ask_file_name(editor, "NAME OF PIC (*.DMP) ", ".DMP");
    if (!name) return;
    Machine& machine = editor.machine;
    write_saved_file(
        editor, *name,
        dmp_image_bytes(machine.memory, segment_of(machine.display_kind), editor.first_save_line));
}

void save_banner_image(Editor& editor) {
    ask_save_range(editor);
    const auto name = ask_file_name(editor, "NAME OF PIC (*.BAN) ", ".BAN");
    if (!name) return;
    write_screen_image(editor.machine, name->full_name, kPictureStoreOffset, kPictureStoreBytes);
    finish_save(editor);
}

}  // namespace glyphora
