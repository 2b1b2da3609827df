#pragma once

#include <cstdint>

namespace glyphora {

inline constexpr int kBlinkBit = 0x80;

// An attribute byte: bits 0-3 foreground colour 0-15, bits 4-6 background colour 0-7,
// bit 7 blink. Colours are display colour numbers (bit 0 blue, bit 1 green, bit 2 red).
struct Attribute {
    std::uint8_t byte = 0;

    static constexpr Attribute of(int foreground, int background, bool blinks = false) {
        return {static_cast<std::uint8_t>((foreground & 15) | (background & 7) << 4 |
                                          (blinks ? kBlinkBit : 0))};
    }

    constexpr int foreground() const { return byte & 15; }
    constexpr int background() const { return (byte >> 4) & 7; }
    constexpr bool blinks() const { return (byte & kBlinkBit) != 0; }
    constexpr bool bright() const { return (byte & 8) != 0; }
};

// The ANSI colour number (bit 0 red, bit 2 blue) of display colour 0-7: bits 0 and 2 swapped.
constexpr int ansi_colour_number(int colour) {
    return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
}

// The index 0-15 of display colour 0-15 in a terminal's 16-colour palette.
constexpr int ansi_palette_index(int colour) {
    return (colour & 8) + ansi_colour_number(colour & 7);
}

}  // namespace glyphora
