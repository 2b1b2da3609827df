/*
 * Rewrites a name so that what would act on a terminal appears as visible escapes. quoted_name
 * walks the text one decoded character at a time: is_printable judges the code point, while
 * append_byte_escape works on the single bytes of whatever is refused.
 */
#include "core/quoted_name.h"

#include <cstdint>

#include "core/cp437.h"

namespace glyphora {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void append_byte_escape(std::string& out, std::uint8_t byte) {
    switch (byte) {
        case '\a':
            out += "\\a";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\v':
            out += "\\v";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        case 0x1B:
            out += "\\e";
            return;
        default:
            // Always two digits, so a following character cannot be taken for part of the number:
            // 0x9B gives 9 and b.
            out += "\\x";
            out.push_back(kHexDigits[byte >> 4]);
            out.push_back(kHexDigits[byte & 0x0F]);
    }
}

// Characters that act on the terminal or change how the rest of the line reads.
bool is_printable(char32_t code_point) {
    if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0)) return false;
    // The invisible direction marks: Arabic letter, left-to-right and right-to-left.
    if (code_point == 0x061C || code_point == 0x200E || code_point == 0x200F) return false;
    // Line and paragraph separators, then the bidirectional embeddings and overrides; the next
    // test covers the isolates.
    if (code_point >= 0x2028 && code_point <= 0x202E) return false;
    if (code_point >= 0x2066 && code_point <= 0x2069) return false;
    return true;
}

}  // namespace

std::string quoted_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    std::size_t position = 0;
    while (position < name.size()) {
        const std::size_t start = position;
        // Decoding moves `position` past what it consumed, so start to position is the character's
        // bytes, or the invalid ones when no code point comes back.
        const auto code_point = decode_utf8(name, position);
        // Tested before is_printable, which would let it through: a name holding a backslash and
        // an n must not look like an escaped newline.
        if (code_point == U'\\') {
            out += "\\\\";
        } else if (code_point && is_printable(*code_point)) {
            out.append(name, start, position - start);
        } else {
            // A refused character of several bytes gives one escape for each: U+202E comes out as
            // \xe2\x80\xae.
            for (std::size_t at = start; at < position; ++at)
                append_byte_escape(out, static_cast<std::uint8_t>(name[at]));
        }
    }
    return out;
}

}  // namespace glyphora
