/*
 * Converts names between three forms: typed text, UTF-8 host names and 8.3 names in code page 437.
 * Typed names and patterns are cleaned of blanks and then share one strict parser with host names,
 * which skip the cleaning. A host name the parser refuses can still be given an alias, built by
 * dropping, replacing and cutting characters until it fits.
 */
#include "core/dos_name.h"

#include <algorithm>

#include "core/cp437.h"

namespace glyphora {

namespace {

// The dot is in this list, so a second dot makes a name invalid; "*" and "?" are too, and
// is_part_character lets them back in for patterns.
constexpr std::string_view kForbidden = "\"*+,./:;<=>?[\\]|";

bool is_blank(char character) {
    return character == ' ';
}

// Only a to z change. Bytes from 0x80 up stay as they are, so accented letters that differ in case
// remain different names.
unsigned char upper(unsigned char character) {
    return character >= 'a' && character <= 'z' ? static_cast<unsigned char>(character - 32)
                                                : character;
}

bool is_part_character(unsigned char character, bool wildcards) {
    return is_short_name_character(character) ||
           (wildcards && (character == '*' || character == '?'));
}

// An empty part passes, which an extension may be; parse_exact refuses an empty name part itself.
bool valid_part(std::string_view part, std::size_t longest, bool wildcards) {
    return part.size() <= longest && std::all_of(part.begin(), part.end(), [&](char c) {
               return is_part_character(static_cast<unsigned char>(c), wildcards);
           });
}

// Exactly one 8.3 name, nothing removed.
std::optional<ShortName> parse_exact(std::string_view text, bool wildcards) {
    // The first dot splits the name, so "A.B.C" gets the extension "B.C" and fails on its dot.
    const auto dot = text.find('.');
    const auto name = text.substr(0, dot);
    const auto extension =
        dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    if (name.empty() || !valid_part(name, kNamePartLength, wildcards) ||
        !valid_part(extension, kExtensionLength, wildcards)) {
        return std::nullopt;
    }
    return ShortName{std::string(name), std::string(extension)};
}

std::optional<ShortName> parse_typed(std::string_view typed, bool wildcards) {
    while (!typed.empty() && is_blank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && is_blank(typed.back())) typed.remove_suffix(1);
    std::string text(typed);
    const auto dot = text.find('.');
    if (dot != std::string::npos) {
        // In "PIC     .DMP" the dot is at 8 and name_end moves back to 3, so five blanks are
        // erased and the dot follows PIC directly.
        auto name_end = dot;
        while (name_end > 0 && is_blank(text[name_end - 1])) --name_end;
        text.erase(name_end, dot - name_end);
        if (name_end + 1 == text.size()) text.pop_back();  // "PIC." is PIC without extension
    }
    return parse_exact(text, wildcards);
}

// The host name in code page 437, with `replacement` for what has no byte there.
std::string cp437_with_replacement(std::string_view host_name, char replacement) {
    std::string result;
    std::size_t position = 0;
    while (position < host_name.size()) {
        const auto code_point = decode_utf8(host_name, position);
        const auto byte = code_point ? unicode_to_cp437(*code_point) : std::nullopt;
        // One byte goes in for each decoded character, so the limits of 8 and 3 count characters
        // and not UTF-8 bytes.
        result.push_back(byte ? static_cast<char>(*byte) : replacement);
    }
    return result;
}

// One part of an alias: blanks and dots dropped, forbidden characters as "_", upper case.
std::string alias_part(std::string_view text, std::size_t longest) {
    std::string part;
    for (char c : text) {
        // The limit counts what is kept: with 6 as the longest, "my long file" gives MYLONG.
        if (part.size() == longest) break;
        if (c == ' ' || c == '.') continue;
        const auto byte = static_cast<unsigned char>(c);
        part.push_back(is_short_name_character(byte) ? static_cast<char>(upper(byte)) : '_');
    }
    return part;
}

}  // namespace

std::string ShortName::text() const {
    return extension.empty() ? name : name + "." + extension;
}

// Lower-case letters and the bytes from 0x80 up pass; raising to upper case is left to the
// callers.
bool is_short_name_character(unsigned char character) {
    if (character < 0x20 || character == ' ' || character == 0x7F) return false;
    return kForbidden.find(static_cast<char>(character)) == std::string_view::npos;
}

std::string upper_ascii(std::string_view text) {
    std::string result(text);
    for (auto& c : result) c = static_cast<char>(upper(static_cast<unsigned char>(c)));
    return result;
}

bool equal_ignoring_case(std::string_view left, std::string_view right) {
    return left.size() == right.size() && upper_ascii(left) == upper_ascii(right);
}

std::optional<ShortName> parse_short_name(std::string_view typed) {
    return parse_typed(typed, false);
}

std::optional<ShortName> parse_pattern(std::string_view typed) {
    return parse_typed(typed, true);
}

bool matches_pattern(const ShortName& pattern, const ShortName& name) {
    // Compares both sides as if filled up with blanks to the full width. "P?" therefore matches
    // "P", while "PIC" does not match "PICTURE", where a blank meets the T. A pattern without an
    // extension matches only names without one, so "*" alone leaves out PIC.DMP.
    const auto part_matches = [](std::string_view wanted, std::string_view have,
                                 std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            const char w = i < wanted.size() ? wanted[i] : ' ';
            if (w == '*') return true;
            const char h = i < have.size() ? have[i] : ' ';
            if (w == '?') continue;
            if (upper(static_cast<unsigned char>(w)) != upper(static_cast<unsigned char>(h))) {
                return false;
            }
        }
        return true;
    };
    return part_matches(pattern.name, name.name, kNamePartLength) &&
           part_matches(pattern.extension, name.extension, kExtensionLength);
}

std::optional<std::string> host_name_to_cp437(std::string_view host_name) {
    constexpr char kNoByte = '\0';  // never a valid name character
    auto result = cp437_with_replacement(host_name, kNoByte);
    if (result.find(kNoByte) != std::string::npos) return std::nullopt;
    return result;
}

std::string cp437_to_host_name(std::string_view cp437_name) {
    std::string result;
    for (char c : cp437_name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result.push_back(c);
        } else {
            append_utf8(result, cp437_to_unicode(byte));
        }
    }
    return result;
}

// Blanks are not removed here, so a host name such as "PIC .DMP" has no short form and is listed
// under an alias. Letter case is kept.
std::optional<ShortName> short_form_of_host_name(std::string_view host_name) {
    const auto name = host_name_to_cp437(host_name);
    if (!name) return std::nullopt;
    return parse_exact(*name, false);
}

ShortName alias_for_host_name(std::string_view host_name, int number) {
    const auto name = cp437_with_replacement(host_name, '_');
    // The last dot counts here, not the first as in parse_exact: "a.tar.gz" becomes ATAR~1.GZ. A
    // dot at the very start begins no extension.
    auto dot = name.rfind('.');
    if (dot == 0) dot = std::string::npos;
    std::string tail = "~";
    tail += std::to_string(number);
    auto base = alias_part(std::string_view(name).substr(0, dot), kNamePartLength - 2);
    // A name part of nothing but blanks and dots would leave the tail alone; " .txt" becomes
    // _~1.TXT.
    if (base.empty()) base.push_back('_');
    // Longer numbers take their room from the base: LONGNA~9 is followed by LONGN~10, both 8
    // characters.
    base.resize(std::min(base.size(), kNamePartLength - tail.size()));
    const auto extension =
        dot == std::string::npos
            ? std::string{}
            : alias_part(std::string_view(name).substr(dot + 1), kExtensionLength);
    return ShortName{base + tail, extension};
}

}  // namespace glyphora
