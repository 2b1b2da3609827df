/*
 * Builds the text in one pass over the characters, leaving attributes out, and cuts the empty
 * lines at the bottom afterwards.
 */
#include "platform/terminal/screen_text.h"

#include "core/cp437.h"

namespace glyphora {

std::string screen_text(std::span<const std::uint8_t, kScreenBytes> cells) {
    std::string text;
    std::size_t kept = 0;  // length of text up to the last line with something on it
    for (int line = 0; line < kScreenLines; ++line) {
        int length = kColumns;
        while (length > 0 && is_blank_glyph(cells[DisplayMemory::offset_of(length - 1, line)]))
            --length;
        for (int x = 0; x < length; ++x) {
            const std::uint8_t character = cells[DisplayMemory::offset_of(x, line)];
            append_utf8(text, is_blank_glyph(character) ? U' ' : cp437_to_unicode(character));
        }
        text += '\n';
        if (length > 0) kept = text.size();
    }
    text.resize(kept);
    return text;
}

}  // namespace glyphora
