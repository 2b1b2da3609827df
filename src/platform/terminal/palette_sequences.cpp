/*
 * Builds the strings that set, restore and query the terminal's 16 colours; the caller does the
 * sending.
 */
#include "platform/terminal/palette_sequences.h"

#include <cstdio>

#include "core/attribute.h"
#include "core/palette.h"

namespace glyphora {

namespace {

void append_setting(std::string& out, int number, const Rgb& rgb) {
    // The longest text, such as "15;rgb:ff/ff/ff", takes 15 characters and the terminating zero.
    char colour[24];
    std::snprintf(colour, sizeof colour, "%d;rgb:%02x/%02x/%02x", number, rgb.red, rgb.green,
                  rgb.blue);
    out += kOsc;
    out += kPaletteColour;
    out += colour;
    out += kSt;
}

}  // namespace

std::string palette_setting() {
    std::string out;
    for (int colour = 0; colour < 16; ++colour)
        append_setting(out, ansi_palette_index(colour), kPalette[static_cast<std::size_t>(colour)]);
    return out;
}

std::string palette_restore(const ReportedPalette& own) {
    std::string out(kPaletteRestore);
    for (int number = 0; number < 16; ++number) {
        // A colour the terminal did not report is left to kPaletteRestore alone.
        if (const auto& rgb = own[static_cast<std::size_t>(number)])
            append_setting(out, number, *rgb);
    }
    return out;
}

std::string palette_questions() {
    std::string out;
    for (int number = 0; number < 16; ++number) {
        out += kOsc;
        out += kPaletteColour;
        out += std::to_string(number);
        out += kPaletteQuestion;
        out += kSt;
    }
    // Has to stay last: its answer marks the end of the colour answers.
    out += kPrimaryDeviceAttributes;
    return out;
}

}  // namespace glyphora
