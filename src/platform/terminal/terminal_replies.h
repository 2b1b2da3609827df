#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/palette.h"
#include "platform/terminal/terminal_sequences.h"

namespace glyphora {

// The questions asked at start, in one write: synchronized output (DECRQM 2026), direct colour
// by name (XTGETTCAP RGB and Tc) and by trying one (DECRQSS of SGR after setting a 24-bit
// foreground), whether the palette can be read and so set (OSC 4 for colour 1), and last the
// primary device attributes, which every terminal answers, as the fence that ends the wait.
inline constexpr std::string_view kRgbCapability = "524742";  // "RGB" in hex
inline constexpr std::string_view kTcCapability = "5463";     // "Tc"
inline constexpr std::string_view kTrialColour = "38;2;1;2;3m";
inline constexpr std::string_view kPaletteColourOne = "4;1;?";
inline constexpr std::string_view kCapabilityQueries =
    joined<kCsi, kPrivateMode, kSynchronizedOutputMode, kModeQueryFinal,  //
           kDcs, kTermcapQuery, kRgbCapability, kSt,                      //
           kDcs, kTermcapQuery, kTcCapability, kSt,                       //
           kCsi, kTrialColour, kDcs, kSettingQuery, kSgrFinal, kSt, kSgrReset, kOsc,
           kPaletteColourOne, kSt,  //
           kPrimaryDeviceAttributes>;

// The colours the terminal said its palette holds, by ANSI number 0-15; none where it did not say.
using ReportedPalette = std::array<std::optional<Rgb>, 16>;

// What the terminal said it can do.
struct TerminalAbilities {
    bool synchronized_output = false;
    bool direct_colour = false;
    bool palette = false;  // answered a palette query, so takes OSC 4
    bool operator==(const TerminalAbilities&) const = default;
};

// Reads the terminal's answers to kCapabilityQueries (or to palette_questions()) out of what it
// sends; everything else
// (keys typed meanwhile, mouse reports) is handed on untouched. Resumable over any split.
class TerminalReplies {
  public:
    // Takes `bytes`; what is not an answer is appended to `other`.
    void feed(std::string_view bytes, std::string& other);

    // The fence has been answered: nothing more is coming.
    bool complete() const { return complete_; }

    const TerminalAbilities& abilities() const { return abilities_; }
    const ReportedPalette& palette() const { return palette_; }

    // The bytes of a sequence still open, handed on when the wait is over.
    std::string take_unfinished();

  private:
    enum class State { kGround, kEscape, kCsi, kString, kStringEscape };

    static constexpr std::size_t kLongestReply = 256;

    void feed_byte(char byte, std::string& other);
    void start_escape();
    void finish_csi(std::string& other);
    void finish_string();

    State state_ = State::kGround;
    std::string sequence_;  // from its ESC on
    bool overflow_ = false;
    bool complete_ = false;
    TerminalAbilities abilities_;
    ReportedPalette palette_;
};

}  // namespace glyphora
