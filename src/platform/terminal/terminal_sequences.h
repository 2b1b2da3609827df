#pragma once

#include <string>
#include <string_view>

#include "core/control_sequences.h"

namespace glyphora {

// The sequences the program sends its terminal, each spelled once, built from the pieces of
// core/control_sequences.h. Callers join them; none writes an escape of its own.

// Private modes.
inline constexpr std::string_view kAlternateScreenMode = "1049";
inline constexpr std::string_view kCursorVisibleMode = "25";
inline constexpr std::string_view kMouseClicksMode = "1000";
inline constexpr std::string_view kMouseDragsMode = "1002";
inline constexpr std::string_view kMouseMotionMode = "1003";
inline constexpr std::string_view kMouseSgrMode = "1006";
inline constexpr std::string_view kSynchronizedOutputMode = "2026";
inline constexpr std::string_view kBracketedPasteMode = "2004";

inline constexpr std::string_view kShowCursor = set_mode<kCursorVisibleMode>;
inline constexpr std::string_view kHideCursor = reset_mode<kCursorVisibleMode>;
inline constexpr std::string_view kBeginSynchronizedFrame = set_mode<kSynchronizedOutputMode>;
inline constexpr std::string_view kEndSynchronizedFrame = reset_mode<kSynchronizedOutputMode>;

// Erasing and placing.
inline constexpr std::string_view kClearScreenBody = "2J";
inline constexpr std::string_view kClearScreen = joined<kCsi, kClearScreenBody>;
inline constexpr std::string_view kCursorHomeBody = "H";
inline constexpr std::string_view kCursorHome = joined<kCsi, kCursorHomeBody>;
inline constexpr std::string_view kWholeScrollRegionBody = "r";
inline constexpr std::string_view kWholeScrollRegion = joined<kCsi, kWholeScrollRegionBody>;

// The final bytes of the counted moves: cursor up, down, forward, back, to a column, to a row
// and column; erase characters; scroll up, down; set the scroll region.
inline constexpr char kCursorUpFinal = 'A';
inline constexpr char kCursorDownFinal = 'B';
inline constexpr char kCursorForwardFinal = 'C';
inline constexpr char kCursorBackFinal = 'D';
inline constexpr char kCursorColumnFinal = 'G';
inline constexpr char kCursorPositionFinal = 'H';
inline constexpr char kEraseCharactersFinal = 'X';
inline constexpr char kScrollUpFinal = 'S';
inline constexpr char kScrollDownFinal = 'T';
inline constexpr char kScrollRegionFinal = 'r';

// CSI n <final>, with n left out where it is 1 (the default).
inline std::string csi_counted(int count, char final_byte) {
    std::string out(kCsi);
    if (count != 1) out += std::to_string(count);
    out += final_byte;
    return out;
}

// Questions: primary device attributes (answered by every terminal, so the fence of a wait),
// the state of a private mode (DECRQM), a termcap capability by its hex name (XTGETTCAP), the
// SGR in effect (DECRQSS), a palette colour (OSC 4 ; n ; ?).
inline constexpr std::string_view kDeviceAttributesBody = "c";
inline constexpr std::string_view kPrimaryDeviceAttributes = joined<kCsi, kDeviceAttributesBody>;
inline constexpr std::string_view kModeQueryFinal = "$p";
inline constexpr std::string_view kTermcapQuery = "+q";
inline constexpr std::string_view kSettingQuery = "$q";
inline constexpr std::string_view kSgrFinal = "m";

// OSC 4 ; n ; colour: one palette colour set or (colour "?") asked. OSC 104 ; list: colours reset.
inline constexpr std::string_view kPaletteColour = "4;";
inline constexpr std::string_view kPaletteQuestion = ";?";
inline constexpr std::string_view kPaletteReset = "104";
inline constexpr std::string_view kPaletteResetSixteen =
    "104;0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15";

}  // namespace glyphora
