#include "platform/terminal/palette_sequences.h"

#include <cstdio>

#include "core/attribute.h"
#include "core/palette.h"

namespace glyphora {

std::string palette_setting() {
    std::string out = "\x1b]4";
    for (int colour = 0; colour < 16; ++colour) {
        const Rgb& rgb = kPalette[static_cast<std::size_t>(colour)];
        char pair[32];
        std::snprintf(pair, sizeof pair, ";%d;rgb:%02x/%02x/%02x",
                      (colour & 8) + ansi_colour_number(colour & 7), rgb.red, rgb.green, rgb.blue);
        out += pair;
    }
    out += "\x1b\\";
    return out;
}

}  // namespace glyphora
