#include "files/ascii_import.h"

#include "editor/editor.h"

namespace glyphora {

namespace {

constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kLineLimit = kDisplayLines - 1;  // the import ends on reaching display line 199

bool cell_fits(int x, int line) {
    return DisplayMemory::offset_of(x, line) + 1 < kDisplayBytes;
}

}  // namespace

void import_ascii(Editor& editor, std::string_view name) {
    if (name.empty()) return;
    DisplayMemory& memory = editor.machine.memory;
    InputFile file = editor.machine.files.open_for_reading(name);
    const std::uint64_t length = file.size();
    const int attribute = editor.active_attribute;

    int line = editor.view.line;
    int x = 0;  // grows past 79 on long lines: the cell then lies on the following lines
    for (std::uint64_t position = 0; position < length; ++position) {
        const int byte = file.byte_at(position);
        if (byte < 0) break;  // the file got shorter while it was read
        if (byte == kCarriageReturn) {
            for (int column = x; column < kColumns; ++column)
                memory.put_cell(column, line, kBlankCharacter, attribute);
            x = 0;
            ++line;
        } else if (byte != kLineFeed) {
            if (!cell_fits(x, line)) break;  // display memory ends at offset 31999
            memory.put_cell(x, line, byte, attribute);
            ++x;
        }
        if (line >= kLineLimit) break;
    }
    load_window(memory, editor.view);
}

}  // namespace glyphora
