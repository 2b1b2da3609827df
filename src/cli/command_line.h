#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codecs/format_table.h"

namespace glyphora {

enum class Command { kEditor, kOpen, kConvert, kShow, kInfo, kHelp, kVersion, kCompletions };

// What the arguments ask for.
struct CommandLine {
    Command command = Command::kEditor;
    std::vector<std::string> files;
    std::optional<PictureFormat> from;
    std::optional<PictureFormat> to;
    std::optional<int> first;
    std::optional<int> last;
    std::optional<std::string> name;
    bool sauce = false;     // a SAUCE record even where none is needed
    bool no_sauce = false;  // none at all, not even the input's
    bool as_saved = false;  // ANSI in the editor's save form
    bool fragment = false;  // HTML: only the style and the <pre>
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> group;
    std::optional<bool> ice;
    std::optional<int> letter_spacing;
    std::optional<int> size;             // the largest width and height of png output, in pixels
    bool json = false;                   // info as JSON
    std::optional<std::string> out_dir;  // convert: every file into this directory
    bool force = false;                  // convert: replace a picture file
};

// The name that stands for standard input (show, info, convert) and standard output (convert).
inline constexpr std::string_view kStandardStream = "-";

// Bad usage: what was wrong, for one line on standard error.
struct UsageError {
    std::string message;
};

// The arguments after the program name.
std::variant<CommandLine, UsageError> parse_command_line(
    std::span<const std::string_view> arguments);

// The text of --help.
std::string usage_text();

// The text of --completions, for the shell's completion: one line per list, its key and its
// words. "commands" and "program-options" (the first argument), one line per command with
// its options, "takes-value" (the options followed by a value), "--from" and "--to" (the
// formats read and written).
std::string completion_words();

}  // namespace glyphora
