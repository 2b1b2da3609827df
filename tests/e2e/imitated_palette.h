#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/colour_oracle.h"

namespace glyphora::e2e {

// How a terminal treats its 16-colour palette, as the real ones were seen to: which palette
// sets (OSC 4) and resets (OSC 104) it takes, whether it answers a query, how it ends answers.
struct PaletteManners {
    bool answers = true;  // answers "OSC 4 ; n ; ?"
    bool takes_sets = true;
    // Fields (';'-separated, the command's number the first) past this many are cut off, and a
    // palette setting left with half a pair is dropped whole, as alacritty does; 0: no limit.
    std::size_t most_fields = 0;
    bool takes_bare_reset = true;   // OSC 104 alone
    bool takes_named_reset = true;  // OSC 104 ; n ; ...
    std::string answer_end = "\x1b\\";

    // As the terminals of the trials behave.
    static PaletteManners xterm() { return {}; }
    static PaletteManners konsole() {
        return {.answers = true, .takes_sets = false, .answer_end = "\x07"};
    }
    static PaletteManners alacritty() { return {.most_fields = 16}; }
    static PaletteManners mlterm() { return {.takes_bare_reset = false}; }
    // rxvt-unicode 9.30 ends its answers with a bare ESC and takes no OSC 104 at all.
    static PaletteManners urxvt() {
        return {.takes_bare_reset = false, .takes_named_reset = false, .answer_end = "\x1b"};
    }
};

// The palette of an imitated terminal: its own colours (xterm's), changed and answered by the
// palette sequences it is sent.
class ImitatedPalette {
  public:
    static constexpr std::array<testing::Rgb, 16> kOwnColours{{
        {0x00, 0x00, 0x00},
        {0xCD, 0x00, 0x00},
        {0x00, 0xCD, 0x00},
        {0xCD, 0xCD, 0x00},
        {0x00, 0x00, 0xEE},
        {0xCD, 0x00, 0xCD},
        {0x00, 0xCD, 0xCD},
        {0xE5, 0xE5, 0xE5},
        {0x7F, 0x7F, 0x7F},
        {0xFF, 0x00, 0x00},
        {0x00, 0xFF, 0x00},
        {0xFF, 0xFF, 0x00},
        {0x5C, 0x5C, 0xFF},
        {0xFF, 0x00, 0xFF},
        {0x00, 0xFF, 0xFF},
        {0xFF, 0xFF, 0xFF},
    }};

    explicit ImitatedPalette(PaletteManners manners) : manners_(std::move(manners)) {}

    // One operating system command (the text between "ESC ]" and its end); answers are
    // appended to `answers`.
    void command(std::string_view text, std::string& answers);

    // What palette index `index` (0-15) shows now.
    const testing::Rgb& colour(int index) const {
        return colours_[static_cast<std::size_t>(index)];
    }
    bool shows_own_colours() const { return colours_ == kOwnColours; }
    const PaletteManners& manners() const { return manners_; }

  private:
    void set_or_answer(const std::vector<std::string_view>& fields, std::string& answers);
    void reset(const std::vector<std::string_view>& fields);

    PaletteManners manners_;
    std::array<testing::Rgb, 16> colours_ = kOwnColours;
};

}  // namespace glyphora::e2e
