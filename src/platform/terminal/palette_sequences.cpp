#include "platform/terminal/palette_sequences.h"

#include <cstdio>

#include "core/attribute.h"
#include "core/palette.h"

namespace glyphora {

std::string palette_setting() {
    std::string out;
    for (int colour = 0; colour < 16; ++colour) {
        const Rgb& rgb = kPalette[static_cast<std::size_t>(colour)];
        char sequence[40];
        std::snprintf(sequence, sizeof sequence, "\x1b]4;%d;rgb:%02x/%02x/%02x\x1b\\",
                      ansi_palette_index(colour), rgb.red, rgb.green, rgb.blue);
        out += sequence;
    }
    return out;
}

std::string palette_questions() {
    std::string out;
    for (int number = 0; number < 16; ++number)
        out += "\x1b]4;" + std::to_string(number) + ";?\x1b\\";
    out += "\x1b[c";
    return out;
}

}  // namespace glyphora
