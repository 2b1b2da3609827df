/*
 * Builds the parameter list of a terminal colour sequence from display colour numbers. The
 * foreground and background functions append to the same string, so one sequence can carry both.
 * True colour mode writes red, green and blue from the table; the other modes write ANSI colour
 * codes.
 */
#include "platform/terminal/colours.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace glyphora {

namespace {

struct Rgb {
    std::uint8_t red, green, blue;
};

// The CGA/VGA text palette by display colour number.
constexpr std::array<Rgb, 16> kPalette = {{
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

// The display's colour number has bit 0 blue and bit 2 red; ANSI's has them swapped.
int ansi_colour(int colour) {
    // Bit 1, green, stays in place: 1 (blue) becomes 4, and 6 (brown) becomes 3.
    return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
}

void append_rgb(std::string& parameters, int colour) {
    const Rgb& rgb = kPalette[colour & 15];
    parameters += std::to_string(rgb.red);
    parameters += ';';
    parameters += std::to_string(rgb.green);
    parameters += ';';
    parameters += std::to_string(rgb.blue);
}

// Puts a semicolon between parameters but none before the first.
void separate(std::string& parameters) {
    if (!parameters.empty()) parameters += ';';
}

}  // namespace

ColourMode colour_mode_from(const char* colorterm) {
    if (colorterm == nullptr) return ColourMode::kSixteen;
    const std::string_view value(colorterm);
    return value == "truecolor" || value == "24bit" ? ColourMode::kTrueColour
                                                    : ColourMode::kSixteen;
}

void append_foreground(std::string& parameters, ColourMode mode, int colour) {
    separate(parameters);
    if (mode == ColourMode::kTrueColour) {
        parameters += "38;2;";
        append_rgb(parameters, colour);
    } else {
        // Bit 3 selects the bright codes from 90: colour 12 gives 90 + 1 = 91, colour 4 gives 31.
        parameters += std::to_string((colour & 8 ? 90 : 30) + ansi_colour(colour & 7));
    }
}

void append_background(std::string& parameters, ColourMode mode, int colour) {
    separate(parameters);
    if (mode == ColourMode::kTrueColour) {
        parameters += "48;2;";
        // Backgrounds drop bit 3 in either mode, so 12 is shown as 4.
        append_rgb(parameters, colour & 7);
    } else {
        parameters += std::to_string(40 + ansi_colour(colour & 7));
    }
}

}  // namespace glyphora
