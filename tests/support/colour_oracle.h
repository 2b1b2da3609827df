#pragma once

#include <array>

// The colours the tests expect, written out as values so that a wrong formula in the
// program cannot pass on both sides.
namespace glyphora::testing {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The display's 16 colours as 24-bit values.
inline constexpr std::array<Rgb, 16> kCgaPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The ANSI palette index that shows each display colour (the display has blue in bit 0,
// ANSI red). The mapping is its own inverse: it also gives the display colour of an index.
inline constexpr std::array<int, 16> kAnsiIndex{0, 4,  2,  6,  1, 5,  3,  7,
                                                8, 12, 10, 14, 9, 13, 11, 15};

}  // namespace glyphora::testing
