/*
 * Maps the parameters and final byte of a finished key sequence to a DOS key by searching small
 * constant tables. The parameter text is checked strictly first, and whatever is malformed or not
 * listed gives an empty result, never a guess. Modifiers have to be well formed but do not change
 * the key. Nothing here keeps state.
 */
#include "platform/terminal/key_table.h"

#include <array>
#include <cstdint>

#include "core/key.h"

namespace glyphora {

namespace {

struct LetterKey {
    char final_byte;
    int scan;
};

struct NumberKey {
    int number;
    int scan;
};

constexpr int kF2 = scan_code::kF1 + 1;
constexpr int kF3 = scan_code::kF1 + 2;
constexpr int kF4 = scan_code::kF1 + 3;
constexpr int kF5 = scan_code::kF1 + 4;

// Shared by csi_key() and ss3_key(), so CSI A and SS3 A both give Up.
constexpr std::array kLetterKeys = {
    LetterKey{'A', scan_code::kUp},
    LetterKey{'B', scan_code::kDown},
    LetterKey{'C', scan_code::kRight},
    LetterKey{'D', scan_code::kLeft},
    LetterKey{'H', scan_code::kHome},
    LetterKey{'F', scan_code::kEnd},
    LetterKey{'P', scan_code::kF1},
    LetterKey{'Q', kF2},
    LetterKey{'R', kF3},  // never a cursor report: none is asked for
    LetterKey{'S', kF4},
};

// The numbers have gaps, such as 16 and 22, so they are searched for and not used as an index.
constexpr std::array kTildeKeys = {
    NumberKey{1, scan_code::kHome},
    NumberKey{2, scan_code::kInsert},
    NumberKey{3, scan_code::kDelete},
    NumberKey{4, scan_code::kEnd},
    NumberKey{5, scan_code::kPageUp},
    NumberKey{6, scan_code::kPageDown},
    NumberKey{7, scan_code::kHome},  // rxvt
    NumberKey{8, scan_code::kEnd},   // rxvt
    NumberKey{11, scan_code::kF1},
    NumberKey{12, kF2},
    NumberKey{13, kF3},
    NumberKey{14, kF4},
    NumberKey{15, kF5},
    NumberKey{17, kF5 + 1},
    NumberKey{18, kF5 + 2},
    NumberKey{19, kF5 + 3},
    NumberKey{20, kF5 + 4},
    NumberKey{21, kF5 + 5},
    NumberKey{23, scan_code::kF11},
    NumberKey{24, scan_code::kF12},
};

// Kept apart from kLetterKeys because the same letters mean other keys here: 'A' is F1, not Up.
constexpr std::array kLinuxFunctionKeys = {
    LetterKey{'A', scan_code::kF1},
    LetterKey{'B', kF2},
    LetterKey{'C', kF3},
    LetterKey{'D', kF4},
    LetterKey{'E', kF5},
};

// Scan codes of the letters A-Z on a PC keyboard.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
};

// Reads a decimal parameter of at most four digits; nothing else is accepted.
std::optional<int> small_number(std::string_view digits) {
    // Four digits keep the value at 9999 or less, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Splits "a;b" into its first field and whether the rest is one valid modifier field.
struct Fields {
    // Points into the caller's parameters and is valid only as long as they are.
    std::string_view first;
    bool rest_valid = true;
};

Fields split_modifier(std::string_view parameters) {
    const auto semicolon = parameters.find(';');
    if (semicolon == std::string_view::npos) return {parameters, true};
    // A second semicolon is no digit and an empty field is no number, so "1;5;2" and "1;" are both
    // refused.
    return {parameters.substr(0, semicolon),
            small_number(parameters.substr(semicolon + 1)).has_value()};
}

template <std::size_t N>
std::optional<Key> letter_key(const std::array<LetterKey, N>& table, char final_byte) {
    for (const auto& row : table) {
        if (row.final_byte == final_byte) return Key::extended(row.scan);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Key> csi_key(std::string_view parameters, char final_byte) {
    const Fields fields = split_modifier(parameters);
    if (!fields.rest_valid) return std::nullopt;
    if (final_byte == '~') {
        // Only the first field counts: "3;5" gives Delete, just as "3" does.
        const auto number = small_number(fields.first);
        if (!number) return std::nullopt;
        for (const auto& row : kTildeKeys) {
            if (row.number == *number) return Key::extended(row.scan);
        }
        return std::nullopt;
    }
    // Letter keys carry no parameter, "1" or "1;m".
    if (!parameters.empty() && small_number(fields.first) != 1) return std::nullopt;
    // Reached with "", "1" or "1;5". With "2" or ";5" the test above has already failed, as an
    // empty optional does not equal 1.
    return letter_key(kLetterKeys, final_byte);
}

std::optional<Key> ss3_key(std::string_view parameters, char final_byte) {
    // Takes one number of any value, so "5" with 'A' is still Up, but "1;5" is refused for its
    // semicolon.
    if (!parameters.empty() && !small_number(parameters)) return std::nullopt;
    return letter_key(kLetterKeys, final_byte);
}

std::optional<Key> linux_function_key(char final_byte) {
    return letter_key(kLinuxFunctionKeys, final_byte);
}

// Both cases share a scan code: 'a' and 'A' give 30. A byte from 0x80 up lies outside both ranges.
std::optional<Key> alt_key(char letter) {
    if (letter >= 'a' && letter <= 'z') return Key::extended(kLetterScanCodes[letter - 'a']);
    if (letter >= 'A' && letter <= 'Z') return Key::extended(kLetterScanCodes[letter - 'A']);
    return std::nullopt;
}

}  // namespace glyphora
