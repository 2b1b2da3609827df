#pragma once

#include <optional>
#include <string>

namespace glyphora {

// The locale variables as the environment has them, null where unset.
struct LocaleVariables {
    const char* lc_all = nullptr;
    const char* lc_ctype = nullptr;
    const char* lang = nullptr;
};

// The setting that makes the terminal's locale other than UTF-8, as "NAME=value" (quoted for
// printing): the first of LC_ALL, LC_CTYPE and LANG that is set and not empty, where it names
// no UTF-8 codeset ("UTF-8" or "utf8", in any case). None where that one names UTF-8 or none is
// set (UTF-8 is assumed).
std::optional<std::string> non_utf8_locale(const LocaleVariables& variables);

// What the editor says before it refuses such a locale, and the warning `show` gives on it.
std::string editor_needs_utf8_line(const std::string& setting);
std::string show_without_utf8_line(const std::string& setting);

}  // namespace glyphora
