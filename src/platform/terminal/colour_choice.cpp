/*
 * Picks how colours are sent to the terminal and checks whether a palette setting worked. The
 * choice runs from the strongest evidence to the weakest, and the first answer wins.
 */
#include "platform/terminal/colour_choice.h"

#include <cstdlib>
#include <string_view>

#include "core/attribute.h"
#include "core/palette.h"

namespace glyphora {

std::optional<ColourMode> forced_colour_mode(const char* value) {
    if (value == nullptr) return std::nullopt;
    const std::string_view name(value);
    if (name == "16") return ColourMode::kSixteen;
    if (name == "palette") return ColourMode::kPalette;
    if (name == "24bit") return ColourMode::kTrueColour;
    return std::nullopt;
}

ColourMode choose_colour_mode(const TerminalAbilities& abilities, const char* forced,
                              const char* colorterm) {
    // An unknown name counts as no override, so detection goes on below.
    if (const auto mode = forced_colour_mode(forced)) return *mode;
    if (abilities.palette) return ColourMode::kPalette;
    if (abilities.direct_colour) return ColourMode::kTrueColour;
    return colour_mode_from(colorterm);
}

bool palette_took(const ReportedPalette& reported) {
    // Allows for rounding in the terminal's answer: a wanted 170 accepts 169 to 171.
    const auto near = [](int shown, int wanted) { return std::abs(shown - wanted) <= 1; };
    for (int colour = 0; colour < 16; ++colour) {
        // The answers are in ANSI order and kPalette is in display order, hence the converted
        // index.
        const auto& shown = reported[static_cast<std::size_t>(ansi_palette_index(colour))];
        const Rgb& wanted = kPalette[static_cast<std::size_t>(colour)];
        if (!shown || !near(shown->red, wanted.red) || !near(shown->green, wanted.green) ||
            !near(shown->blue, wanted.blue))
            return false;
    }
    return true;
}

}  // namespace glyphora
