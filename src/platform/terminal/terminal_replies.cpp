/*
 * Separates a terminal's answers from the keys typed while they are awaited. Bytes run one at a
 * time through a small state machine that gathers each escape sequence in sequence_; a finished
 * one is either read into the abilities, the palette or the completion mark, or, when it is a CSI
 * sequence that is no answer, handed on through `other`. State lasts between calls to feed, so an
 * answer may arrive in pieces. Once reading stops, take_unfinished gives up what is still held.
 */
#include "platform/terminal/terminal_replies.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "core/control_sequences.h"
#include "platform/terminal/control_string_end.h"

namespace glyphora {

namespace {

constexpr char kEsc = static_cast<char>(kEscapeByte);

// The range of bytes that end a CSI sequence; digits, ';', '?' and '$' lie below it.
bool is_final(char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "524742" as "RGB"; empty for anything that is not hex pairs.
std::string from_hex(std::string_view hex) {
    std::string text;
    if (hex.size() % 2 != 0) return {};
    // The even length checked above makes hex[i + 1] valid.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hex_digit(hex[i]);
        const int low = hex_digit(hex[i + 1]);
        if (high < 0 || low < 0) return {};
        text.push_back(static_cast<char>(high * 16 + low));
    }
    return text;
}

// One channel of a colour in X11's notation, 1 to 4 hex digits, as 8 bits.
std::optional<std::uint8_t> channel(std::string_view hex) {
    if (hex.empty() || hex.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (char c : hex) {
        const int digit = hex_digit(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    // The largest value for this many digits, so that each length spans the whole range: 15 for
    // one digit, 65535 for four.
    const unsigned largest = (1U << (4 * hex.size())) - 1;
    // Scaled with rounding rather than shifted: "f" gives (15 * 255 + 7) / 15 = 255, and "8000"
    // gives (32768 * 255 + 32767) / 65535 = 128.
    return static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
}

// "rgb:RRRR/GGGG/BBBB" (1 to 4 digits a channel).
std::optional<Rgb> colour_of(std::string_view colour_text) {
    if (!colour_text.starts_with("rgb:")) return std::nullopt;
    colour_text.remove_prefix(4);
    const std::size_t first = colour_text.find('/');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = colour_text.find('/', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto red = channel(colour_text.substr(0, first));
    const auto green = channel(colour_text.substr(first + 1, second - first - 1));
    // Takes all that is left, so a third '/' lands in the blue channel and is refused there as no
    // hex digit.
    const auto blue = channel(colour_text.substr(second + 1));
    if (!red || !green || !blue) return std::nullopt;
    return Rgb{*red, *green, *blue};
}

// "4;N;rgb:..." for a colour 0-15: its number and colour.
std::optional<std::pair<std::size_t, Rgb>> palette_answer(std::string_view body) {
    if (!body.starts_with("4;")) return std::nullopt;
    body.remove_prefix(2);
    const std::size_t semicolon = body.find(';');
    const std::string_view number = body.substr(0, semicolon);
    // Two digits at most, which also keeps the sum below from overflowing; "4;15;..." passes and
    // "4;16;..." fails at the range check.
    if (semicolon == std::string_view::npos || number.empty() || number.size() > 2)
        return std::nullopt;
    std::size_t index = 0;
    for (char c : number) {
        if (c < '0' || c > '9') return std::nullopt;
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    const auto colour = colour_of(body.substr(semicolon + 1));
    if (index >= 16 || !colour) return std::nullopt;
    return std::pair{index, *colour};
}

}  // namespace

void TerminalReplies::feed(std::string_view bytes, std::string& other) {
    for (char byte : bytes) feed_byte(byte, other);
}

// Whatever was gathered before is dropped here, so callers must first have used it or passed it
// on.
void TerminalReplies::start_escape() {
    sequence_.assign(1, kEsc);
    overflow_ = false;
    state_ = State::kEscape;
}

// TerminalHost::ask decodes the returned bytes as input, so that an Escape key pressed just before
// the time limit is not swallowed.
std::string TerminalReplies::take_unfinished() {
    std::string unfinished;
    if (state_ == State::kStringEscape) {
        finish_string();  // ended by a bare ESC
    } else if (state_ != State::kGround) {
        unfinished.swap(sequence_);
    }
    state_ = State::kGround;
    overflow_ = false;
    return unfinished;
}

void TerminalReplies::feed_byte(char byte, std::string& other) {
    switch (state_) {
        case State::kGround:
            if (byte == kEsc) {
                start_escape();
            } else {
                other.push_back(byte);
            }
            return;
        case State::kEscape:
            if (byte == '[') {
                sequence_.push_back(byte);
                state_ = State::kCsi;
            } else if (byte == 'P' || byte == ']') {
                sequence_.push_back(byte);
                state_ = State::kString;
            } else if (byte == kEsc) {
                // sequence_ already holds one ESC, which now stands for the newer one, so the
                // state stays as it is.
                other.push_back(kEsc);  // a lone Escape before another sequence
            } else {
                // ESC followed by anything else is a key, such as Alt with a letter, and goes on
                // whole.
                other += sequence_;
                other.push_back(byte);
                state_ = State::kGround;
            }
            return;
        case State::kCsi:
            if (overflow_) {
                other.push_back(byte);  // a long sequence is no answer: the decoder judges it
            } else if (byte < 0x20 || byte > 0x7E) {
                other += sequence_;
                state_ = State::kGround;
                return feed_byte(byte, other);
            } else {
                sequence_.push_back(byte);
                // From here on the bytes go straight to `other`, up to the final one, so sequence_
                // stops growing.
                if (sequence_.size() > kLongestReply) {
                    other += sequence_;
                    overflow_ = true;
                }
            }
            if (is_final(byte)) {
                if (!overflow_) finish_csi(other);
                state_ = State::kGround;
            }
            return;
        case State::kString:
        case State::kStringEscape:
            switch (control_string_step(state_ == State::kStringEscape,
                                        static_cast<std::uint8_t>(byte))) {
                case ControlStringStep::kText:
                    if (sequence_.size() < kLongestReply) {
                        sequence_.push_back(byte);
                    } else {
                        // Text beyond the limit is dropped, not passed on as keys, and the mark
                        // makes finish_string ignore the whole string.
                        overflow_ = true;
                    }
                    return;
                case ControlStringStep::kHeld:
                    state_ = State::kStringEscape;
                    return;
                case ControlStringStep::kEnded:
                    return finish_string();
                case ControlStringStep::kCancelled:
                    // The string is dropped unread; start_escape clears what it left behind.
                    state_ = State::kGround;
                    return;
                case ControlStringStep::kEndedThenEscape:
                    finish_string();
                    start_escape();
                    return;
                case ControlStringStep::kCutBySequence:
                    // The ESC already held turns out to begin a new sequence, so this byte is
                    // handled as the one after it.
                    start_escape();
                    return feed_byte(byte, other);
            }
            return;
    }
}

void TerminalReplies::finish_csi(std::string& other) {
    // Skips ESC and '['; both are there, since only '[' leads to the CSI state.
    const std::string_view body = std::string_view(sequence_).substr(2);
    if (body.starts_with("?2026;") && body.ends_with("$y")) {
        // Cuts the 6 characters in front and the 2 behind: "?2026;2$y" has 9, which leaves "2". 1
        // and 2 mean set and reset, a mode the terminal knows and can switch; other values leave
        // the ability off.
        const std::string_view value = body.substr(6, body.size() - 8);
        abilities_.synchronized_output = value == "1" || value == "2";
    } else if (body.starts_with('?') && body.ends_with('c')) {
        // TerminalHost::ask reads until the replies are complete, so the question for this answer
        // has to be the last one sent.
        complete_ = true;
    } else {
        // Keys such as the arrows are CSI sequences too, and reach the decoder unchanged.
        other += sequence_;
    }
}

void TerminalReplies::finish_string() {
    state_ = State::kGround;
    if (overflow_) return;
    const std::string_view body = std::string_view(sequence_).substr(2);
    // Either ']' or 'P', the two bytes that open a string; the rest of the method handles 'P'.
    if (sequence_[1] == ']') {
        // Any answer about colour 1 counts as the ability, even when its colour cannot be parsed;
        // the palette itself takes only well-formed answers.
        if (body.starts_with("4;1;")) abilities_.palette = true;
        if (const auto answer = palette_answer(body)) palette_[answer->first] = answer->second;
        return;
    }
    if (body.starts_with("1+r")) {
        const std::string_view answer = body.substr(3);
        // The name ends at '=' or, without one, at the end: "524742=38" and "524742" both give
        // "RGB".
        const std::string name = from_hex(answer.substr(0, answer.find('=')));
        if (name == "RGB" || name == "Tc") abilities_.direct_colour = true;
    } else if (body.starts_with("1$r") && body.ends_with('m')) {
        // The colour set before the question comes back as it was set, in either notation.
        if (body.find("1:2:3") != std::string_view::npos ||
            body.find("1;2;3") != std::string_view::npos)
            abilities_.direct_colour = true;
    }
}

}  // namespace glyphora
