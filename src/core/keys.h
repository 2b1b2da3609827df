#pragma once

#include <string>

namespace glyphora {

// PC scan codes of the extended keys the program uses.
namespace scan_code {
inline constexpr int kF1 = 59;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;
}  // namespace scan_code

inline constexpr int kEscape = 27;
inline constexpr int kEnter = 13;
inline constexpr int kBackspace = 8;

// The key string of an extended key: character 0 followed by the scan code.
inline std::string extended_key(int code) {
    return std::string{'\0', static_cast<char>(code)};
}

inline bool is_extended(const std::string& key) {
    return key.size() == 2 && key[0] == '\0';
}

// The code of the key's last character: the scan code of an extended key, else the character.
inline int last_code(const std::string& key) {
    return key.empty() ? -1 : static_cast<unsigned char>(key.back());
}

}  // namespace glyphora
