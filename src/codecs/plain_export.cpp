/*
 * Writes picture lines as bare characters without their attributes, both exports going through
 * append_characters, which converts the picture line to a display line before it reads the cells.
 */
#include "codecs/plain_export.h"

namespace glyphora {

namespace {

void append_characters(FileBytes& out, const DisplayMemory& memory, int picture_line) {
    const int line = display_line_of(picture_line);
    for (int x = 0; x < kColumns; ++x)
        out.push_back(static_cast<std::uint8_t>(memory.read_char(x, line)));
}

}  // namespace

FileBytes ascii_file_bytes(const DisplayMemory& memory, SaveRange range) {
    FileBytes out;
    out.reserve(static_cast<std::size_t>(range.line_count()) * (kColumns + 2));
    for (int line = range.first; line <= range.last; ++line) {
        append_characters(out, memory, line);
        append(out, "\r\n");
    }
    return out;
}

FileBytes cnv_file_bytes(const DisplayMemory& memory, int first_line) {
    FileBytes out;
    out.reserve(kCnvLines * kColumns);
    for (int line = first_line; line < first_line + kCnvLines; ++line) {
        // Lines beyond kPictureLines are filled in rather than read from the display memory, which
        // keeps the result at 28 x 80 = 2,240 bytes.
        if (line <= kPictureLines)
            append_characters(out, memory, line);
        else
            out.insert(out.end(), kColumns, static_cast<std::uint8_t>(kBlankCharacter));
    }
    return out;
}

}  // namespace glyphora
