#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/utf8_locale.h"
#include "core/picture.h"

namespace glyphora {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailedFile = 1;
inline constexpr int kExitBadUsage = 2;

// What the commands take from the process's surroundings.
struct CommandEnvironment {
    const char* colorterm = nullptr;  // COLORTERM
    std::string today;                // CCYYMMDD, the date of SAUCE records
    std::string_view build_version;
    int terminal_columns = 0;        // the width of the terminal on standard output, 0 for none
    LocaleVariables locale;          // LC_ALL, LC_CTYPE, LANG
    bool error_is_terminal = false;  // standard error goes to a terminal
};

// Whether the arguments (after the program name) are for the command line rather than the
// editor: anything but none or one FILE (with --from).
bool wants_command_line(std::span<const std::string_view> arguments);

// Runs convert, show, info, --help or --version; returns the exit status.
int run_command_line(std::span<const std::string_view> arguments, std::ostream& out,
                     std::ostream& err, const CommandEnvironment& environment);

// For `glyphora FILE [--from FMT]` (the arguments after the program name): the picture to
// open into the editor (its first 150 lines and 80 columns), read before the terminal is
// touched. On failure the reason is on `err` and the exit status comes back instead.
std::variant<PictureBytes, int> picture_for_editor(std::span<const std::string_view> arguments,
                                                   std::ostream& err);

}  // namespace glyphora
