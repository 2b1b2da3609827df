#include "platform/terminal/colour_choice.h"

#include <string_view>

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
    if (const auto mode = forced_colour_mode(forced)) return *mode;
    if (abilities.palette) return ColourMode::kPalette;
    if (abilities.direct_colour) return ColourMode::kTrueColour;
    return colour_mode_from(colorterm);
}

}  // namespace glyphora
