/*
 * Builds a DMP image from a screen image header and 25 lines of cells, copied from display memory
 * or filled with blanks.
 */
#include "codecs/dmp_image.h"

#include "core/screen_image_codec.h"

namespace glyphora {

FileBytes dmp_image_bytes(const DisplayMemory& memory, int segment, int first_line) {
    FileBytes out =
        encode_screen_image_header({segment, picture_line_offset(first_line), kScreenBytes});
    const auto bytes = memory.bytes();
    for (int line = first_line; line < first_line + kDmpLines; ++line) {
        if (line <= kPictureLines) {
            const auto start = bytes.begin() + picture_line_offset(line);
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

}  // namespace glyphora
