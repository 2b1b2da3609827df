/*
 * Feeds the named file to a decoder in blocks of up to 4096 bytes until the file ends or the
 * decoder wants no more, then reloads the edit window from the memory it wrote to.
 */
#include "files/ascii_import.h"

#include <array>

#include "codecs/ascii_decoder.h"
#include "editor/edit_window.h"
#include "editor/editor.h"

namespace glyphora {

void import_ascii(Editor& editor, std::string_view name) {
    if (name.empty()) return;
    InputFile file = editor.machine.files.open_for_reading(name);
    AsciiDecoder decoder(editor.machine.memory, editor.view.line, editor.active_attribute);
    std::array<std::uint8_t, 4096> block{};
    for (;;) {
        const std::size_t got = file.read(block);
        if (got == 0 || !decoder.feed(std::span(block).first(got))) break;
    }
    load_window(editor.machine.memory, editor.view);
}

}  // namespace glyphora
