#pragma once

#include <string_view>

namespace glyphora {

// The text without its leading and trailing blanks (spaces only).
constexpr std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace glyphora
