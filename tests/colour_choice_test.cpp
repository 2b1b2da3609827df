#include "platform/terminal/colour_choice.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(ColourChoice, ThePaletteFirstThen24BitThenTheSixteenUnlessForced) {
    constexpr TerminalAbilities kNothing{};
    constexpr TerminalAbilities kDirect{false, true, false};
    constexpr TerminalAbilities kPaletteAndDirect{true, true, true};
    const struct {
        const char* name;
        TerminalAbilities abilities;
        const char* forced;
        const char* colorterm;
        ColourMode expected;
    } cases[] = {
        {"nothing said", kNothing, nullptr, nullptr, ColourMode::kSixteen},
        {"COLORTERM alone", kNothing, nullptr, "truecolor", ColourMode::kTrueColour},
        {"direct colour answered", kDirect, nullptr, nullptr, ColourMode::kTrueColour},
        {"palette beats direct colour", kPaletteAndDirect, nullptr, "24bit", ColourMode::kPalette},
        {"forced 16", kPaletteAndDirect, "16", "truecolor", ColourMode::kSixteen},
        {"forced palette", kNothing, "palette", nullptr, ColourMode::kPalette},
        {"forced 24-bit", kNothing, "24bit", nullptr, ColourMode::kTrueColour},
        {"an unknown value forces nothing", kDirect, "256", nullptr, ColourMode::kTrueColour},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choose_colour_mode(c.abilities, c.forced, c.colorterm), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace glyphora
