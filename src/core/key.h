#pragma once

#include <ostream>
#include <string>
#include <string_view>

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

// A key as the keyboard poll returns it: empty (no key), one character, or character 0
// followed by a scan code (an extended key).
class Key {
  public:
    Key() = default;
    Key(std::string text) : text_(std::move(text)) {}  // NOLINT(google-explicit-constructor)
    Key(const char* text) : text_(text) {}             // NOLINT(google-explicit-constructor)

    static Key character(int code) { return Key(std::string(1, static_cast<char>(code))); }
    static Key extended(int code) { return Key(std::string{'\0', static_cast<char>(code)}); }

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    bool is_extended() const { return text_.size() == 2 && text_[0] == '\0'; }
    bool is_single() const { return text_.size() == 1; }
    bool is_escape() const { return is_single() && text_[0] == kEscape; }

    // The code of the single character, -1 for any other key.
    int code() const { return is_single() ? static_cast<unsigned char>(text_[0]) : -1; }

    // The letter of a one-letter key in lower case ("T" and "t" give 't'), else 0.
    char letter() const {
        const int c = code();
        if (c >= 'a' && c <= 'z') return static_cast<char>(c);
        if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
        return 0;
    }

    // The code of the key's last character: the scan code of an extended key, else the
    // character; -1 for no key. Dispatch by this code lets "H" act as the key with scan code 72.
    int last_code() const { return text_.empty() ? -1 : static_cast<unsigned char>(text_.back()); }

    bool operator==(const Key&) const = default;

  private:
    std::string text_;
};

inline std::ostream& operator<<(std::ostream& out, const Key& key) {
    if (key.is_extended()) return out << "extended " << key.last_code();
    if (key.empty()) return out << "no key";
    return out << "key " << key.last_code();
}

}  // namespace glyphora
