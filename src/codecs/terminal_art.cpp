#include "codecs/terminal_art.h"

#include <array>
#include <string>

#include "core/attribute.h"
#include "core/cp437.h"

namespace glyphora {

namespace {

constexpr std::string_view kRowEnd = "\x1b[0m\r\n";

std::string sequence_of(Attribute attribute, ColourMode mode, BlinkMeaning blink) {
    std::string parameters = "0";
    append_foreground(parameters, mode, attribute.foreground());
    const bool bright_background = attribute.blinks() && blink == BlinkMeaning::kBrightBackground;
    append_background(parameters, mode, attribute.background() | (bright_background ? 8 : 0));
    if (attribute.blinks() && !bright_background) parameters += ";5";
    return "\x1b[" + parameters + "m";
}

}  // namespace

FileBytes terminal_art_bytes(const DisplayMemory& memory, SaveRange range, ColourMode mode,
                             BlinkMeaning blink) {
    std::array<std::string, 256> sequences;
    std::array<std::string, 256> glyphs;
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        sequences[byte] = sequence_of(Attribute{byte}, mode, blink);
        append_utf8(glyphs[byte], is_blank_glyph(byte) ? U' ' : cp437_to_unicode(byte));
    }
    const auto bytes = memory.bytes();
    std::string out;
    out.reserve(static_cast<std::size_t>(range.line_count()) * kColumns * 8);
    for (int line = range.first; line <= range.last; ++line) {
        const int start = DisplayMemory::offset_of(0, display_line_of(line));
        for (int x = 0; x < kColumns; ++x) {
            const int offset = start + x * 2;
            const std::uint8_t attribute = bytes[offset + 1];
            if (x == 0 || attribute != bytes[offset - 1]) out += sequences[attribute];
            out += glyphs[bytes[offset]];
        }
        out += kRowEnd;
    }
    return FileBytes(out.begin(), out.end());
}

}  // namespace glyphora
