#pragma once

#include <array>
#include <filesystem>
#include <string_view>

#include "e2e/terminal_session.h"

namespace glyphora::e2e {

// What the program shows, as a user reads it off the terminal.
inline constexpr std::string_view kMouseMessage = " 3 -BUTTONED MOUSE FOUND :-)";  // row 24
inline constexpr std::string_view kColourMessage = "COLOR-ADAPTER FOUND [-)";      // row 25, col 5
inline constexpr std::string_view kMenuBar =
    " CLEAR│ TEXT │ LOAD │ SAVE │ QUIT  │HOTKEY--LIST│SET-BLINKFLAG ";
inline constexpr int kFirstEditRow = 9;

// The display's 16 colours as 24-bit values.
inline constexpr std::array<Rgb, 16> kCgaPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The ANSI palette index of a display colour: the display has blue in bit 0, ANSI red.
constexpr int ansi_index(int display_colour) {
    return (display_colour & 0x8) | ((display_colour & 1) << 2) | (display_colour & 2) |
           ((display_colour & 4) >> 2);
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
