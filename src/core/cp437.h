#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

// Code page 437: the Unicode glyph of each byte (0-31 and 127 as their graphic glyphs,
// 0 as a blank, 255 as a no-break space).
char32_t cp437_to_unicode(std::uint8_t byte);

// The byte whose glyph is `code_point`; plain ASCII maps to itself, control codes too.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

// Whether a byte shows as a blank cell: 0, the blank 32 and 255.
constexpr bool is_blank_glyph(std::uint8_t byte) {
    return byte == 0 || byte == ' ' || byte == 255;
}

// Converts a readable UTF-8 literal into code page 437 bytes (characters without a byte are
// dropped). Used for the program's own texts.
std::string cp437(std::string_view utf8);

// Code page 437 bytes as UTF-8 text, each byte its glyph.
std::string utf8_of_cp437(std::string_view cp437_text);

// Decodes the UTF-8 sequence at `position` and moves past it; a malformed sequence (cut off,
// overlong, a surrogate or past U+10FFFF) gives nullopt and consumes only its first byte.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& position);

// Appends the UTF-8 encoding of `code_point` to `out`.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace glyphora
