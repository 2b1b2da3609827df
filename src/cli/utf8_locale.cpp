/*
 * Finds the environment setting that gives the terminal a locale other than UTF-8 and words the
 * messages about it. The "NAME=value" text from the search is passed to both message functions,
 * which cut the name back out for their example.
 */
#include "cli/utf8_locale.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/quoted_name.h"

namespace glyphora {

namespace {

bool names_utf8(std::string_view value) {
    // A substring search in a lowered copy, so "en_US.UTF-8" matches. The lambda takes unsigned
    // char because std::tolower is undefined for negative values other than EOF.
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// "LANG=C.UTF-8" for the setting "LANG=C": the same variable, asking for UTF-8.
std::string utf8_example(const std::string& setting) {
    return setting.substr(0, setting.find('=')) + "=C.UTF-8";
}

}  // namespace

std::optional<std::string> non_utf8_locale(const LocaleVariables& variables) {
    const std::pair<const char*, const char*> in_order[] = {
        {"LC_ALL", variables.lc_all}, {"LC_CTYPE", variables.lc_ctype}, {"LANG", variables.lang}};
    for (const auto& [name, value] : in_order) {
        // An empty variable counts as unset. With LC_ALL empty, LC_CTYPE "C" and LANG
        // "en_US.UTF-8", LC_CTYPE decides and is reported; LANG is not looked at.
        if (value == nullptr || *value == '\0') continue;
        if (names_utf8(value)) return std::nullopt;
        return std::string(name) + "=" + quoted_name(value);
    }
    return std::nullopt;
}

std::string editor_needs_utf8_line(const std::string& setting) {
    return "glyphora: the editor needs a UTF-8 terminal, and " + setting +
           " is not UTF-8; start it in one, for example with " + utf8_example(setting) +
           " glyphora";
}

std::string show_without_utf8_line(const std::string& setting) {
    return "glyphora: warning: " + setting +
           " is not UTF-8 but the picture is written in UTF-8; a UTF-8 terminal shows it (for "
           "example " +
           utf8_example(setting) + ")";
}

}  // namespace glyphora
