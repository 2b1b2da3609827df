/*
 * Writes display colours as SGR parameters, added to a list the caller is building. True colour
 * takes the red, green and blue values from kPalette; the other two modes share the classic codes,
 * where the display's colour bits must first be swapped into ANSI order.
 */
#include "core/colours.h"

#include <string_view>

#include "core/attribute.h"
#include "core/palette.h"

namespace glyphora {

namespace {

void append_rgb(std::string& parameters, int colour) {
    const Rgb& rgb = kPalette[colour & 15];
    parameters += std::to_string(rgb.red);
    parameters += ';';
    parameters += std::to_string(rgb.green);
    parameters += ';';
    parameters += std::to_string(rgb.blue);
}

// Keeps the list well formed whether or not it already holds something: an empty parameter would
// count as 0, a reset.
void separate(std::string& parameters) {
    if (!parameters.empty()) parameters += ';';
}

}  // namespace

ColourMode colour_mode_from(const char* colorterm) {
    // A string_view must not be made from a null pointer, which is what getenv gives for an unset
    // variable.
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
        // Colour 12 is bright with base 4, which is ANSI 1, so it gives 91; colour 4 gives 31.
        parameters += std::to_string((colour & 8 ? 90 : 30) + ansi_colour_number(colour & 7));
    }
}

void append_background(std::string& parameters, ColourMode mode, int colour) {
    separate(parameters);
    if (mode == ColourMode::kTrueColour) {
        parameters += "48;2;";
        append_rgb(parameters, colour & 15);
    } else {
        // Bright backgrounds start at 100: colour 9 gives 104, colour 1 gives 44.
        parameters += std::to_string((colour & 8 ? 100 : 40) + ansi_colour_number(colour & 7));
    }
}

}  // namespace glyphora
