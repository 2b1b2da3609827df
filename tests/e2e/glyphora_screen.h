#pragma once

#include <array>
#include <filesystem>
#include <string_view>

#include "e2e/terminal_session.h"
#include "support/colour_oracle.h"

namespace glyphora::e2e {

// What the program shows, as a user reads it off the terminal.
inline constexpr std::string_view kMouseMessage = " 3 -BUTTONED MOUSE FOUND :-)";  // row 24
inline constexpr std::string_view kColourMessage = "COLOR-ADAPTER FOUND [-)";      // row 25, col 5
inline constexpr std::string_view kMenuBar =
    " CLEAR│ TEXT │ LOAD │ SAVE │ QUIT  │HOTKEY--LIST│SET-BLINKFLAG ";
inline constexpr int kFirstEditRow = 9;

using testing::kCgaPalette;

// The ANSI palette index of a display colour.
constexpr int ansi_index(int display_colour) {
    return testing::kAnsiIndex[display_colour];
}

// The program started in `working_directory` of an 80 x 25 terminal, 24-bit colour or 16.
SessionOptions glyphora_options(const std::filesystem::path& working_directory,
                                bool truecolor = true);

bool shows_title_screen(const TerminalSession& session);  // both detection messages
bool shows_editor(const TerminalSession& session);        // menu bar and divider

// Waits for the title screen, presses a key and waits for the empty editor with the mouse
// reported in every motion. False when any of it did not come.
bool open_editor(TerminalSession& session);

}  // namespace glyphora::e2e
