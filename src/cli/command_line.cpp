/*
 * Turns the program's arguments into a CommandLine or a UsageError, and writes the usage text and
 * the word lists for shell completion. parse_command_line decides by the first argument between a
 * program option, a command and a file to open; parse_command then walks the remaining arguments,
 * looks each option up in kOptions and lets apply store its value. Checks that concern several
 * options or the files run after that walk. The same tables drive parsing and completion, while
 * the option descriptions in kUsage are kept by hand.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <vector>

namespace glyphora {

namespace {

// Lines are broken by hand here. The blank line at the end separates the format list that
// usage_text appends.
constexpr std::string_view kUsage =
    "Usage:\n"
    "  glyphora                       the editor\n"
    "  glyphora FILE [--from FMT]     the editor with FILE opened into the picture\n"
    "  glyphora convert IN OUT [options]\n"
    "  glyphora convert --to FMT --out-dir DIR FILE... [options]\n"
    "                                 DIR/NAME.FMT for each FILE, side by side\n"
    "  glyphora show FILE...          print pictures for a UTF-8 terminal\n"
    "  glyphora info FILE... [--json] format, size, lines used, SAUCE fields\n"
    "  glyphora -h | --help           this text\n"
    "  glyphora -V | --version        the version\n"
    "\n"
    "Options:\n"
    "  --from FMT, --to FMT   the input's or output's format instead of the extension's\n"
    "  --first N, --last N    picture lines to write or show (1-150 for the editor's formats)\n"
    "  --name ID              identifier of the c, pas and asm output (default: OUT's stem)\n"
    "  --title T, --author A, --group G\n"
    "                         credits of the SAUCE record (else the input's) and of html\n"
    "  --sauce, --no-sauce    a SAUCE record on ans, bin and asc output even where the\n"
    "                         input had none, or none at all\n"
    "  --as-saved             ans output as the editor saves it, 12 bytes a colour change\n"
    "  --fragment             html output: only the style and the <pre>\n"
    "  --ice, --no-ice        blink as bright backgrounds, or not (png, show, html, SAUCE)\n"
    "  --8px, --9px           letter spacing of png output and the SAUCE record\n"
    "  --size PX              png output scaled down to fit PX x PX pixels (a thumbnail)\n"
    "  --json                 info as one JSON object a file, a line each\n"
    "  --force                replace an existing file of a format convert reads\n"
    "\n"
    "A FILE, IN or OUT of - is standard input or output (a file named - is ./-); input\n"
    "needs --from unless it is XBin or has a SAUCE record, output needs --to.\n"
    "\n";
constexpr std::string_view kIncludeNote = "An .INC file needs --to pas or --to asm.";
// Applies to the format paragraph only, not to kUsage.
constexpr std::size_t kHelpWidth = 90;

// The commands and the program's own options, as the first argument names them.
struct Word {
    std::string_view word;
    Command command;
};

// letter_of takes a command's first letter as its key in OptionRule::commands, so a new command
// needs an initial other than c, s, i and o.
constexpr std::array<Word, 3> kCommands{{
    {"convert", Command::kConvert},
    {"show", Command::kShow},
    {"info", Command::kInfo},
}};

// Recognised only as the very first argument: "convert --help" ends in an unknown option, since
// kOptions has no --help.
constexpr std::array<Word, 5> kProgramOptions{{
    {"-h", Command::kHelp},
    {"--help", Command::kHelp},
    {"-V", Command::kVersion},
    {"--version", Command::kVersion},
    {"--completions", Command::kCompletions},  // not in the usage: for the shell's completion
}};

enum class Takes { kNothing, kValue };

// The largest --size, far beyond any thumbnail.
constexpr int kLargestSize = 16384;

// One accepted option. The name is matched exactly, after any "=value" has been cut off.
struct OptionRule {
    std::string_view name;
    Takes takes;
    std::string_view commands;  // the commands that accept it: c(onvert) s(how) i(nfo) o(pen)
};

// An option listed here also needs a branch in apply, or it is accepted without effect; "--" has
// none because parse_command handles it first. The order is also that of the completion lists.
constexpr std::array<OptionRule, 21> kOptions{{
    {"--from", Takes::kValue, "csio"},    {"--to", Takes::kValue, "c"},
    {"--first", Takes::kValue, "cs"},     {"--last", Takes::kValue, "cs"},
    {"--name", Takes::kValue, "c"},       {"--sauce", Takes::kNothing, "c"},
    {"--no-sauce", Takes::kNothing, "c"}, {"--as-saved", Takes::kNothing, "c"},
    {"--fragment", Takes::kNothing, "c"}, {"--title", Takes::kValue, "c"},
    {"--author", Takes::kValue, "c"},     {"--group", Takes::kValue, "c"},
    {"--ice", Takes::kNothing, "cs"},     {"--no-ice", Takes::kNothing, "cs"},
    {"--8px", Takes::kNothing, "c"},      {"--9px", Takes::kNothing, "c"},
    {"--size", Takes::kValue, "c"},       {"--json", Takes::kNothing, "i"},
    {"--out-dir", Takes::kValue, "c"},    {"--force", Takes::kNothing, "c"},
    {"--", Takes::kNothing, "csio"},
}};

// The name messages give a command, "glyphora FILE" for the editor's file.
std::string_view name_of(Command command) {
    if (command == Command::kOpen) return "glyphora FILE";
    for (const Word& word : kCommands)
        if (word.command == command) return word.word;
    // Other commands have no name. letter_of calls front() on the result, so it must be given only
    // kOpen or a command from kCommands.
    return {};
}

// The letter of OptionRule::commands: the command's first, o(pen) for glyphora FILE.
char letter_of(Command command) {
    return command == Command::kOpen ? 'o' : name_of(command).front();
}

// The result points into the table passed in, or is null when no entry matches exactly.
const Word* word_of(std::span<const Word> words, std::string_view text) {
    for (const Word& word : words)
        if (word.word == text) return &word;
    return nullptr;
}

const OptionRule* rule_of(std::string_view name) {
    for (const OptionRule& rule : kOptions)
        if (rule.name == name) return &rule;
    return nullptr;
}

// Accepts a whole decimal number from 1 to `largest`. Empty text, "12x", "+5", 0 and a number too
// big for int all give nothing.
std::optional<int> number_within(std::string_view text, int largest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end must be compared to
    // reject "12x".
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > largest) return std::nullopt;
    return value;
}

// Applies one option; a message when its value is bad.
std::optional<std::string> apply(CommandLine& line, std::string_view option,
                                 std::string_view value) {
    if (option == "--from" || option == "--to") {
        // The name has to exist and also suit the direction: a format without a reader is refused
        // for --from, one that is not writable for --to.
        const auto format = format_named(value);
        if (!format) return "unknown format '" + std::string(value) + "'";
        if (option == "--from" && !info_of(*format).reader)
            return "the " + std::string(value) + " format cannot be read";
        if (option == "--to" && !info_of(*format).writable)
            return "the " + std::string(value) + " format cannot be written";
        (option == "--from" ? line.from : line.to) = format;
    } else if (option == "--first" || option == "--last") {
        // Only the lower bound matters here; whether the picture has that many lines is not
        // checked at this point.
        const auto number = number_within(value, std::numeric_limits<int>::max());
        if (!number)
            return std::string(option) + " wants a picture line from 1 on, not '" +
                   std::string(value) + "'";
        (option == "--first" ? line.first : line.last) = number;
    } else if (option == "--name") {
        if (value.empty()) return "--name wants an identifier";
        line.name = std::string(value);
    } else if (option == "--sauce") {
        // Kept apart from no_sauce so that parse_command can report when both were given.
        line.sauce = true;
    } else if (option == "--no-sauce") {
        line.no_sauce = true;
    } else if (option == "--as-saved") {
        line.as_saved = true;
    } else if (option == "--fragment") {
        line.fragment = true;
    } else if (option == "--title") {
        line.title = std::string(value);
    } else if (option == "--author") {
        line.author = std::string(value);
    } else if (option == "--group") {
        line.group = std::string(value);
    } else if (option == "--ice" || option == "--no-ice") {
        // Both spellings write one field, so the later one wins instead of being reported as a
        // contradiction. The two letter spacings below work the same way.
        line.ice = option == "--ice";
    } else if (option == "--8px" || option == "--9px") {
        line.letter_spacing = option == "--8px" ? 8 : 9;
    } else if (option == "--size") {
        const auto pixels = number_within(value, kLargestSize);
        if (!pixels)
            return "--size wants pixels 1-" + std::to_string(kLargestSize) + ", not '" +
                   std::string(value) + "'";
        line.size = pixels;
    } else if (option == "--json") {
        line.json = true;
    } else if (option == "--out-dir") {
        if (value.empty()) return "--out-dir wants a directory";
        line.out_dir = std::string(value);
    } else if (option == "--force") {
        line.force = true;
    }
    // Means that no message arose, not that the option was known; parse_command has already
    // checked the name.
    return std::nullopt;
}

// What is wrong with the files the command names, if anything.
std::optional<std::string> check_files(const CommandLine& line) {
    // For convert without --out-dir only the first file is an input, as the second is the output.
    // So "convert - -" counts one standard input and passes, while "show - -" counts two and
    // fails. The min keeps first() within an empty list.
    const auto inputs = std::span<const std::string>(line.files)
                            .first(line.command == Command::kConvert && !line.out_dir
                                       ? std::min<std::size_t>(line.files.size(), 1)
                                       : line.files.size());
    const auto standard = std::count(inputs.begin(), inputs.end(), kStandardStream);
    if (line.command == Command::kConvert && line.out_dir) {
        // With --out-dir the number of files is open, but each output's extension comes from --to
        // and its name from the input, which "-" cannot supply.
        if (!line.to) return "--out-dir needs --to";
        if (line.files.empty()) return "convert --out-dir wants at least one file";
        if (standard > 0) return "--out-dir names its files after the inputs; - has no name";
        return std::nullopt;
    }
    // Tested before the empty list below, so convert gets its own message.
    if (line.command == Command::kConvert && line.files.size() != 2)
        return "convert wants an input and an output file (or --out-dir DIR and files)";
    if (line.files.empty()) return std::string(name_of(line.command)) + " wants at least one file";
    if (standard > 1) return "standard input (-) can be read only once";
    return std::nullopt;
}

// Reads the arguments from left to right and returns the first error. Files and options may be
// mixed in any order.
std::variant<CommandLine, UsageError> parse_command(Command command,
                                                    std::span<const std::string_view> arguments) {
    CommandLine line;
    line.command = command;
    bool options_end = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" and an empty argument are taken as files, and after "--" so is everything
        // else.
        if (options_end || argument.size() < 2 || argument[0] != '-') {
            line.files.emplace_back(argument);
            continue;
        }
        // Only the first equals sign splits: "--name=a=b" gives the value "a=b". Without one,
        // substr takes the whole argument.
        const auto equals = argument.find('=');
        const std::string_view option = argument.substr(0, equals);
        const OptionRule* rule = rule_of(option);
        if (!rule) return UsageError{"unknown option '" + std::string(option) + "'"};
        // A known option of another command gets its own message: --json with show is reported as
        // not for show.
        if (rule->commands.find(letter_of(command)) == std::string_view::npos) {
            return UsageError{"option '" + std::string(option) + "' is not for " +
                              std::string(name_of(command))};
        }
        if (option == "--") {
            options_end = true;
            continue;
        }
        std::string_view value;
        if (rule->takes == Takes::kValue) {
            if (equals != std::string_view::npos) {
                // The value may be empty here, as in "--title=", which apply accepts; --name and
                // --out-dir reject it.
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken whatever it looks like, so in "--out-dir --force" the
                // directory is "--force". The increment keeps it from being read again as an
                // option or a file.
                value = arguments[++i];
            } else {
                return UsageError{"option '" + std::string(option) + "' needs a value"};
            }
        } else if (equals != std::string_view::npos) {
            return UsageError{"option '" + std::string(option) + "' takes no value"};
        }
        if (auto message = apply(line, option, value)) return UsageError{*message};
    }
    // These checks wait for the end of the loop because the two options may come in either order.
    if (line.sauce && line.no_sauce) return UsageError{"--sauce and --no-sauce contradict"};
    // Equal numbers are allowed and mean a single line.
    if (line.first && line.last && *line.last < *line.first)
        return UsageError{"--last is before --first"};
    if (auto message = check_files(line)) return UsageError{*message};
    return line;
}

}  // namespace

std::variant<CommandLine, UsageError> parse_command_line(
    std::span<const std::string_view> arguments) {
    // Without arguments the result is a CommandLine with its default values.
    if (arguments.empty()) return CommandLine{};
    const std::string_view first = arguments[0];
    const auto rest = arguments.subspan(1);
    if (const Word* option = word_of(kProgramOptions, first)) {
        // A program option stands alone, so "--version x" is an error.
        if (!rest.empty()) return UsageError{std::string(first) + " takes no arguments"};
        CommandLine line;
        line.command = option->command;
        return line;
    }
    // A command word wins over a file of the same name; such a file can be opened as ./show.
    if (const Word* command = word_of(kCommands, first))
        return parse_command(command->command, rest);
    // --from is the one option that may precede the file. Any other first argument that starts
    // with a dash and is longer than one character is refused here, even when kOptions lists it.
    const bool takes_from = first == "--from" || first.starts_with("--from=");
    if (first.size() > 1 && first[0] == '-' && !takes_from)
        return UsageError{"unknown option '" + std::string(first) + "'"};
    // Gets all the arguments, not `rest`, because the first one is itself the file or the --from
    // option.
    auto opened = parse_command(Command::kOpen, arguments);
    const auto* line = std::get_if<CommandLine>(&opened);
    // Several files suggest a mistyped command, so "convrt a b" reports 'convrt' as an unknown
    // command instead of a surplus file.
    if (line != nullptr && line->files.size() > 1)
        return UsageError{"unknown command '" + line->files[0] +
                          "' (glyphora FILE opens one file)"};
    return opened;
}

namespace {

// The names of the formats that are read or written as asked, each with its other
// extensions: "asc (.nfo .diz)".
std::string format_names(bool read, bool written) {
    std::string names;
    for (const FormatInfo& info : format_table()) {
        // Both properties must match exactly, so usage_text's three calls put no format into two
        // groups.
        if ((info.reader != nullptr) != read || info.writable != written) continue;
        if (!names.empty()) names += ' ';
        names += info.name;
        std::string_view others = info.extensions;
        // Drops the format's own name from its extensions: for "asc", "asc nfo diz" shrinks to
        // "nfo diz". An extension list that starts differently is shown in full.
        if (others.starts_with(info.name)) others.remove_prefix(info.name.size());
        if (others.starts_with(' ')) others.remove_prefix(1);
        if (others.empty()) continue;
        names += " (";
        for (std::size_t at = 0; at < others.size(); ++at) {
            // A dot goes before the first character and after each blank, which turns "nfo diz"
            // into ".nfo .diz".
            if (at == 0 || others[at - 1] == ' ') names += '.';
            names += others[at];
        }
        names += ')';
    }
    return names;
}

// `text` broken into lines at blanks, none wider than `width`.
std::string wrapped(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t line_length = 0;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        // The blank is removed with its word; for the last word nothing is left and the loop ends.
        text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
        // The 1 stands for the joining blank. At width 10, "read and" has 8 characters and "write"
        // would make 14, so it moves down. A word longer than the width is not split but gets a
        // line to itself.
        if (line_length > 0 && line_length + 1 + word.size() > width) {
            out += '\n';
            line_length = 0;
        } else if (line_length > 0) {
            out += ' ';
            ++line_length;
        }
        out += word;
        line_length += word.size();
    }
    // The result ends in a line break even for empty text.
    return out + '\n';
}

}  // namespace

// The format list comes from format_table, so it follows that table without an edit here. Formats
// that can be neither read nor written are left out.
std::string usage_text() {
    return std::string(kUsage) +
           wrapped("Formats: " + format_names(true, true) + " (read and write), " +
                       format_names(true, false) + " (read), " + format_names(false, true) +
                       " (write). " + std::string(kIncludeNote),
                   kHelpWidth);
}

// Gives one line per key, the key first and its words after it, as in "commands convert show
// info". A reader has to split at blanks, so no word may contain one.
std::string completion_words() {
    std::string text;
    // Appends to `text`, so the order of the calls is the order of the lines.
    const auto line = [&](std::string_view key, auto&& words) {
        text += key;
        for (const std::string_view word : words) (text += ' ') += word;
        text += '\n';
    };
    const auto words_of = [](std::span<const Word> table) {
        std::vector<std::string_view> words;
        // --completions is left out of its own output.
        for (const Word& word : table)
            if (word.command != Command::kCompletions) words.push_back(word.word);
        return words;
    };
    line("commands", words_of(kCommands));
    line("program-options", words_of(kProgramOptions));
    // Each command's line lists the options whose rule holds its letter: "info --from --json --".
    // Opening a file has no line, as it is not in kCommands.
    for (const Word& command : kCommands) {
        std::vector<std::string_view> options;
        for (const OptionRule& rule : kOptions)
            if (rule.commands.find(letter_of(command.command)) != std::string_view::npos)
                options.push_back(rule.name);
        line(command.word, options);
    }
    std::vector<std::string_view> valued;
    for (const OptionRule& rule : kOptions)
        if (rule.takes == Takes::kValue) valued.push_back(rule.name);
    // Tells which options expect a value after them.
    line("takes-value", valued);
    std::vector<std::string_view> read;
    std::vector<std::string_view> written;
    for (const FormatInfo& format : format_table()) {
        if (format.reader) read.push_back(format.name);
        if (format.writable) written.push_back(format.name);
    }
    // These keys are the options themselves, and their words are the values each accepts: formats
    // with a reader for --from, writable ones for --to.
    line("--from", read);
    line("--to", written);
    return text;
}

}  // namespace glyphora
