#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace glyphora {

// The pieces every ECMA-48 control sequence is made of, shared by the art files written and
// the terminal driven. Each sequence is spelled once; longer ones are joined from these.

// Named string constants joined into one at compile time: joined<kCsi, kSgrResetBody>.
template <const std::string_view&... Parts>
class Joined {
    static constexpr std::size_t kSize = (Parts.size() + ... + 0);
    static constexpr std::array<char, kSize> kBytes = [] {
        std::array<char, kSize> bytes{};
        std::size_t at = 0;
        for (const std::string_view part : {Parts...})
            for (const char byte : part) bytes[at++] = byte;
        return bytes;
    }();

  public:
    static constexpr std::string_view kText{kBytes.data(), kSize};
};

template <const std::string_view&... Parts>
inline constexpr std::string_view joined = Joined<Parts...>::kText;

inline constexpr std::string_view kEscapeText = "\x1b";
inline constexpr auto kEscapeByte = static_cast<std::uint8_t>(kEscapeText[0]);

// The second bytes of the introducers.
inline constexpr std::string_view kCsiSecond = "[";
inline constexpr std::string_view kOscSecond = "]";
inline constexpr std::string_view kDcsSecond = "P";
inline constexpr std::string_view kStSecond = "\\";

// Control sequence introducer, operating system command, device control string, and the string
// terminator that ends the last two.
inline constexpr std::string_view kCsi = joined<kEscapeText, kCsiSecond>;
inline constexpr std::string_view kOsc = joined<kEscapeText, kOscSecond>;
inline constexpr std::string_view kDcs = joined<kEscapeText, kDcsSecond>;
inline constexpr std::string_view kSt = joined<kEscapeText, kStSecond>;

// CSI ? n h / CSI ? n l: a private (DEC) mode set or reset.
inline constexpr std::string_view kPrivateMode = "?";
inline constexpr std::string_view kSetFinal = "h";
inline constexpr std::string_view kResetFinal = "l";
template <const std::string_view& Mode>
inline constexpr std::string_view set_mode = joined<kCsi, kPrivateMode, Mode, kSetFinal>;
template <const std::string_view& Mode>
inline constexpr std::string_view reset_mode = joined<kCsi, kPrivateMode, Mode, kResetFinal>;

// Private mode 7: the cursor wraps to the next line at the right edge.
inline constexpr std::string_view kAutowrapMode = "7";

// SGR 0: every attribute back to the default.
inline constexpr std::string_view kSgrResetBody = "0m";
inline constexpr std::string_view kSgrReset = joined<kCsi, kSgrResetBody>;

// EL: erase from the cursor to the end of the line.
inline constexpr std::string_view kEraseToLineEndBody = "K";
inline constexpr std::string_view kEraseToLineEnd = joined<kCsi, kEraseToLineEndBody>;

// CSI parameters m: select graphic rendition.
inline std::string sgr(std::string_view parameters) {
    std::string out(kCsi);
    out += parameters;
    out += 'm';
    return out;
}

// CSI n <final>, the number written as given.
inline std::string csi_with_count(int count, char final_byte) {
    std::string out(kCsi);
    out += std::to_string(count);
    out += final_byte;
    return out;
}

}  // namespace glyphora
