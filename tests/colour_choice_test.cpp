#include "platform/terminal/colour_choice.h"

#include <gtest/gtest.h>

#include "core/attribute.h"
#include "core/palette.h"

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

// The palette as a terminal answers it: by ANSI number, each display colour where it belongs.
ReportedPalette answered(const std::array<Rgb, 16>& by_display_colour) {
    ReportedPalette reported;
    for (int colour = 0; colour < 16; ++colour)
        reported[static_cast<std::size_t>(ansi_palette_index(colour))] =
            by_display_colour[static_cast<std::size_t>(colour)];
    return reported;
}

TEST(ColourChoice, ThePaletteTookOnlyWhereEveryColourIsAnsweredAsTheDisplays) {
    EXPECT_TRUE(palette_took(answered(kPalette)));

    ReportedPalette rounded = answered(kPalette);
    rounded[4] = Rgb{0x01, 0x00, 0xA9};  // within a step: a terminal's own rounding
    EXPECT_TRUE(palette_took(rounded));

    ReportedPalette konsole = answered(kPalette);  // its own blue, as seen in the trials
    konsole[4] = Rgb{29, 153, 243};
    EXPECT_FALSE(palette_took(konsole));

    ReportedPalette silent = answered(kPalette);
    silent[15].reset();  // one question unanswered
    EXPECT_FALSE(palette_took(silent));

    // The display's colours by display number rather than ANSI number: red and blue swapped.
    ReportedPalette unswapped;
    for (std::size_t number = 0; number < 16; ++number) unswapped[number] = kPalette[number];
    EXPECT_FALSE(palette_took(unswapped));

    EXPECT_FALSE(palette_took(ReportedPalette{}));
}

}  // namespace
}  // namespace glyphora
