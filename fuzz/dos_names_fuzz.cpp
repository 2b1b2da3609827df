// 8.3 names and patterns: whatever is typed or found on the host, a name that is accepted is
// a valid 8.3 name that reads back the same, matches itself in any letter case, and "*.*"
// matches it; aliases made for host names are valid names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dos_name.h"
#include "fuzz_check.h"

namespace {

using namespace glyphora;

bool valid_part(const std::string& part, std::size_t longest, bool wildcards) {
    if (part.size() > longest) return false;
    for (char c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (!is_short_name_character(byte) && !(wildcards && (c == '*' || c == '?'))) {
            return false;
        }
    }
    return true;
}

void check_name(const ShortName& name) {
    FUZZ_CHECK(!name.name.empty());
    FUZZ_CHECK(valid_part(name.name, kNamePartLength, false));
    FUZZ_CHECK(valid_part(name.extension, kExtensionLength, false));
    const auto again = parse_short_name(name.text());
    FUZZ_CHECK(again && *again == name);
    FUZZ_CHECK(matches_pattern(name, name));
    const ShortName upper{upper_ascii(name.name), upper_ascii(name.extension)};
    FUZZ_CHECK(matches_pattern(name, upper) && matches_pattern(upper, name));
    FUZZ_CHECK(matches_pattern(*parse_pattern("*.*"), name));
    FUZZ_CHECK(matches_pattern(*parse_pattern("????????.???"), name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The input is split at its first newline: typed text before, a second name after.
    const auto newline = text.find('\n');
    const std::string_view typed = text.substr(0, newline);
    const std::string_view other =
        newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);

    if (const auto name = parse_short_name(typed)) check_name(*name);
    if (const auto pattern = parse_pattern(typed)) {
        FUZZ_CHECK(!pattern->name.empty());
        FUZZ_CHECK(valid_part(pattern->name, kNamePartLength, true));
        FUZZ_CHECK(valid_part(pattern->extension, kExtensionLength, true));
        if (const auto name = parse_short_name(other)) {
            const ShortName upper{upper_ascii(name->name), upper_ascii(name->extension)};
            FUZZ_CHECK(matches_pattern(*pattern, *name) == matches_pattern(*pattern, upper));
        }
    }

    // Host names: any bytes, as a directory may hold them.
    if (const auto form = short_form_of_host_name(typed)) check_name(*form);
    const int number = other.empty() ? 1 : static_cast<unsigned char>(other[0]) * 391 % 99999 + 1;
    check_name(alias_for_host_name(typed, number));
    if (const auto cp437 = host_name_to_cp437(typed)) {
        FUZZ_CHECK(cp437->find('\0') == std::string::npos);
        (void)cp437_to_host_name(*cp437);
    }
    return 0;
}
