/*
 * Maps an RGB colour or a 256-colour index to one of the 16 palette colours by the smallest
 * squared distance. Indexes 0 to 15 skip the search and are only renumbered; higher ones become
 * RGB first.
 */
#include "codecs/extended_colours.h"

#include <array>

#include "core/attribute.h"

namespace glyphora {

namespace {

constexpr int kBaseColours = 16;
constexpr int kCubeStart = 16;
constexpr int kGreyStart = 232;
constexpr std::array<std::uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int distance(Rgb a, Rgb b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

// Needs an index of 16 or more. Index 208 is cube 192: 192 / 36 = 5, 192 / 6 % 6 = 2 and 192 % 6 =
// 0, giving 255, 135, 0.
Rgb rgb_of_256(int index) {
    if (index < kGreyStart) {
        const int cube = index - kCubeStart;
        return {kCubeLevels[static_cast<std::size_t>(cube / 36)],
                kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)],
                kCubeLevels[static_cast<std::size_t>(cube % 6)]};
    }
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - kGreyStart));
    return {grey, grey, grey};
}

}  // namespace

NearestColour nearest_colour(Rgb rgb) {
    int best = 0;
    for (int colour = 1; colour < kBaseColours; ++colour) {
        // Strictly less, so a tie keeps the lower number.
        if (distance(rgb, kPalette[static_cast<std::size_t>(colour)]) <
            distance(rgb, kPalette[static_cast<std::size_t>(best)]))
            best = colour;
    }
    return {best, kPalette[static_cast<std::size_t>(best)] == rgb};
}

NearestColour nearest_of_256(int index) {
    if (index < 0 || index > 255) return {0, false};
    if (index < kBaseColours) return {ansi_colour_number(index & 7) | (index & 8), true};
    return nearest_colour(rgb_of_256(index));
}

}  // namespace glyphora
