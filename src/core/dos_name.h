#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

// A name of the 8.3 form in code page 437: a name part of 1-8 and an extension of 0-3
// characters. In a pattern, "*" and "?" may stand among them.
struct ShortName {
    std::string name;
    std::string extension;

    // "NAME.EXT", or "NAME" without an extension.
    std::string text() const;
    bool operator==(const ShortName&) const = default;
};

inline constexpr std::size_t kNamePartLength = 8;
inline constexpr std::size_t kExtensionLength = 3;

bool is_short_name_character(unsigned char character);
std::string upper_ascii(std::string_view text);
bool equal_ignoring_case(std::string_view left, std::string_view right);

// A typed name: blanks around it and blanks that fill the name part up before the dot do
// not count ("PIC     .DMP" is PIC.DMP). Empty when it is no valid 8.3 name.
std::optional<ShortName> parse_short_name(std::string_view typed);
// A listing pattern such as "*.DMP", read the same way.
std::optional<ShortName> parse_pattern(std::string_view typed);

// Whether `name` matches `pattern`, letter case ignored: "*" stands for the rest of its part,
// "?" for one character or none at the end of its part.
bool matches_pattern(const ShortName& pattern, const ShortName& name);

// Host names are UTF-8; names in the program are code page 437.
std::optional<std::string> host_name_to_cp437(std::string_view host_name);
std::string cp437_to_host_name(std::string_view cp437_name);

// The host name's own 8.3 form, when it is one exactly (letter case aside).
std::optional<ShortName> short_form_of_host_name(std::string_view host_name);

// The `number`-th short alias of a host name without an 8.3 form: "LONGNA~1.DMP".
ShortName alias_for_host_name(std::string_view host_name, int number);

}  // namespace glyphora
