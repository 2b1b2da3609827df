/*
 * Reads a typed line with echo and turns it into a 16-bit number or a text. Both entry functions
 * share one line reader and differ in the parser they pass the line to. Each loops until its
 * parser accepts, writing the redo message and then the prompt again after a refusal. An empty
 * line is accepted by both, as 0 or as an empty text.
 */
#include "editor/line_entry.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/cp437.h"
#include "core/key.h"
#include "core/machine.h"
#include "core/text.h"

namespace glyphora {

namespace {

constexpr std::string_view kRedo = "Korrigieren Sie die Eingabe";

// Reads one typed line with echo; Backspace removes the last character.
std::string read_line(Machine& machine, std::string_view prompt) {
    Console& console = machine.console;
    // Remembered so that a caller who had the cursor hidden, as draw_panel leaves it, gets it back
    // that way after the line.
    const bool was_visible = console.cursor_visible();
    console.write_text(prompt);
    console.set_cursor(std::nullopt, std::nullopt, true);
    std::string line;
    for (;;) {
        const Key key = wait_key(machine);
        if (!key.is_single()) continue;
        const int code = key.code();
        if (code == kEnter) break;
        if (code == kBackspace) {
            if (line.empty()) continue;
            line.pop_back();
            // The cell of the last echoed character: behind the row it is column 80, at
            // column 1 it is column 80 of the row above.
            int row = console.cursor_row();
            int column = console.cursor_column();
            if (console.behind_row()) {
                column = Console::kColumns;
            } else if (column == 1 && row > 1) {
                --row;
                column = Console::kColumns;
            } else if (column > 1) {
                --column;
            }
            // Set twice because writing the blank moves the cursor on: once to reach the cell,
            // once to let the next character land in it.
            console.set_cursor(row, column);
            console.write_text(" ");
            console.set_cursor(row, column);
            continue;
        }
        // Control codes and characters beyond the 255th are dropped without echo, so the screen
        // and the line stay in step. Enter and Backspace are handled above and still work when the
        // line is full.
        if (code < 32 || static_cast<int>(line.size()) >= kMaxEntryLength) continue;
        line.push_back(static_cast<char>(code));
        console.write_text(key.text());
    }
    console.line_end();
    console.set_cursor(std::nullopt, std::nullopt, was_visible);
    return line;
}

enum class NumberVerdict { kNumber, kNotANumber, kOverflow };

// The defaults mean refusal, so a plain "return {}" in the parser stands for "not a number".
struct ParsedNumber {
    NumberVerdict verdict = NumberVerdict::kNotANumber;
    int value = 0;
};

// Takes an optional sign, digits with at most one point, and an optional exponent, and must use up
// the whole trimmed text. "12.", ".5" and "1D2" pass; ".", "1e" and "12 3" are refused.
ParsedNumber parse_number(std::string_view line) {
    const std::string_view text = trim_blanks(line);
    if (text.empty()) return {NumberVerdict::kNumber, 0};
    std::size_t pos = 0;
    if (text[pos] == '+' || text[pos] == '-') ++pos;
    const std::size_t digits_start = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
    std::size_t digit_count = pos - digits_start;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const std::size_t fraction_start = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
        digit_count += pos - fraction_start;
    }
    if (digit_count == 0) return {};
    if (pos < text.size() &&
        (text[pos] == 'e' || text[pos] == 'E' || text[pos] == 'd' || text[pos] == 'D')) {
        std::size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponent_digits = exponent;
        while (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent])))
            ++exponent;
        if (exponent == exponent_digits) return {};
        pos = exponent;
    }
    if (pos != text.size()) return {};
    std::string normal(text.substr(0, pos));
    // strtod does not take d as an exponent letter, so "1D2" becomes "1e2" and gives 100.
    for (char& c : normal)
        if (c == 'd' || c == 'D') c = 'e';
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double value = std::nearbyint(std::strtod(normal.c_str(), nullptr));
    // Tested after rounding, so 32767.4 is accepted as 32767 while 32767.5 overflows. It must come
    // before the cast, which is undefined for a double outside int's range, such as the infinity
    // from "1e999".
    if (!(value >= -32768.0 && value <= 32767.0)) return {NumberVerdict::kOverflow, 0};
    return {NumberVerdict::kNumber, static_cast<int>(value)};
}

// An empty optional means refusal. The line "a, b" is refused without its quotes and taken with
// them; blanks inside closed quotes are kept. A missing closing quote is accepted, but anything
// except blanks after a closing one is not.
std::optional<std::string> parse_text(std::string_view line) {
    const std::string_view text = trim_blanks(line);
    if (!text.empty() && text.front() == '"') {
        const std::size_t close = text.find('"', 1);
        if (close == std::string_view::npos) return std::string(text.substr(1));
        if (!trim_blanks(text.substr(close + 1)).empty()) return std::nullopt;
        return std::string(text.substr(1, close - 1));
    }
    if (text.find(',') != std::string_view::npos) return std::nullopt;
    return std::string(text);
}

}  // namespace

int number_entry(Machine& machine, std::string_view prompt) {
    for (;;) {
        const ParsedNumber parsed = parse_number(read_line(machine, prompt));
        if (parsed.verdict == NumberVerdict::kNumber) return parsed.value;
        // Overflow adds a line of its own; the redo message follows in both cases.
        if (parsed.verdict == NumberVerdict::kOverflow)
            machine.console.write_line(cp437("Überlauf"));
        machine.console.write_line(kRedo);
    }
}

std::string text_entry(Machine& machine, std::string_view prompt) {
    for (;;) {
        // Tests the optional, not the string, so an empty text also ends the loop.
        if (auto text = parse_text(read_line(machine, prompt))) return *text;
        machine.console.write_line(kRedo);
    }
}

}  // namespace glyphora
