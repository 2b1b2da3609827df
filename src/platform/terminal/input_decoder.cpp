/*
 * Turns a terminal's bytes into key and mouse events with a state machine that takes one byte at a
 * time. feed() hands each byte to the handler of the current state: ground() starts from rest,
 * escape() picks the kind of sequence, and csi() and ss3() gather parameters until a final byte
 * sends them to the key table or the mouse decoder. Progress lives in members, so a sequence may
 * be cut between two feeds. A byte that does not fit goes through abandon() and is decoded again
 * from rest. While waiting_for_timeout() holds, the caller has to report a silence with timeout(),
 * or a lone Escape stays pending.
 */
#include "platform/terminal/input_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/control_sequences.h"
#include "core/cp437.h"
#include "core/key.h"
#include "platform/terminal/control_string_end.h"
#include "platform/terminal/key_table.h"

namespace glyphora {

namespace {

constexpr std::uint8_t kEsc = kEscapeByte;
constexpr std::uint8_t kDel = 0x7F;
constexpr int kCtrlAtScan = 3;  // Ctrl+@ (byte 0) as the PC keyboard reports it
// Applied after each digit, so the next step computes at most 10,000,009, which fits a 32-bit
// long.
constexpr long kNumberCap = 1'000'000;
constexpr std::string_view kPasteStart = "200";  // CSI 200 ~ and CSI 201 ~
constexpr std::string_view kPasteEnd = "201";

// The three ranges do not overlap, and control bytes, 0x7F and bytes from 0x80 fall in none of
// them: those make csi() give its sequence up.
bool is_parameter(std::uint8_t byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
bool is_intermediate(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
bool is_final(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// "b;x;y" as three whole numbers (capped, so no overflow); anything else is no report.
std::optional<std::array<long, 3>> three_numbers(std::string_view text) {
    std::array<long, 3> numbers{};
    std::size_t field = 0;
    bool digits = false;
    for (char c : text) {
        if (c == ';') {
            // A separator needs a digit before it and a field left after it: "0;;5" and "0;1;2;3"
            // both fail here.
            if (!digits || ++field == numbers.size()) return std::nullopt;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            numbers[field] = std::min(numbers[field] * 10 + (c - '0'), kNumberCap);
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    // The text has to end in the third field with a digit read: "0;5" stops in the second, "0;5;"
    // has an empty third.
    if (!digits || field != numbers.size() - 1) return std::nullopt;
    return numbers;
}

}  // namespace

InputDecoder::InputDecoder(int erase_byte) : erase_byte_(erase_byte) {
    // Only a control character can stand for Backspace; 0 means "no erase character".
    const bool usable = erase_byte_ > 0 && erase_byte_ < 0x20 && erase_byte_ != kEsc;
    // ground() takes DEL as Backspace in any case, so this fallback adds no further Backspace
    // byte.
    if (!usable) erase_byte_ = kDel;
}

void InputDecoder::emit_key(Key key, std::deque<InputEvent>& out) const {
    out.emplace_back(KeyEvent{std::move(key), in_paste_});
}

// Resetting these two is enough, because a sequence sets up its own fields when it starts. The
// buttons held in mouse_ are kept.
void InputDecoder::discard() {
    state_ = State::kGround;
    in_paste_ = false;
}

void InputDecoder::feed(std::string_view bytes, std::deque<InputEvent>& out) {
    for (char c : bytes) feed_byte(static_cast<std::uint8_t>(c), out);
}

bool InputDecoder::waiting_for_timeout() const {
    switch (state_) {
        case State::kEscape:
        case State::kUtf8:
        case State::kX10Mouse:
        case State::kString:
        case State::kStringEscape:
            return true;
        case State::kCsi:
            // Only a bare ESC [ can time out. After ESC [ 1 the decoder keeps waiting for the
            // rest, however late it comes.
            return parameters_.empty() && !has_intermediates_ && !parameters_overflow_;
        case State::kSs3:
            return parameters_.empty() && !parameters_overflow_;
        default:
            return false;
    }
}

void InputDecoder::timeout(std::deque<InputEvent>& out) {
    if (!waiting_for_timeout()) return;
    if (state_ == State::kEscape) emit_key(Key::character(kEscape), out);
    // alt_key() has an entry for each letter A to Z, so the result for 'O' is never empty.
    if (state_ == State::kSs3) emit_key(*alt_key('O'), out);
    // Once text has arrived it was a real string, and its introducer is no longer a key.
    if (state_ == State::kString && string_empty_) {
        if (auto key = alt_key(static_cast<char>(string_introducer_))) emit_key(*key, out);
    }
    state_ = State::kGround;
}

void InputDecoder::feed_byte(std::uint8_t byte, std::deque<InputEvent>& out) {
    switch (state_) {
        case State::kGround:
            return ground(byte, out);
        case State::kEscape:
            return escape(byte, out);
        case State::kCsi:
            return csi(byte, out);
        case State::kSs3:
            return ss3(byte, out);
        case State::kLinuxFunction:
            return linux_function(byte, out);
        case State::kX10Mouse:
            return x10_mouse(byte, out);
        case State::kUtf8:
            return utf8(byte, out);
        case State::kString:
        // One handler serves both states and reads state_ to learn whether an Escape is being
        // held.
        case State::kStringEscape:
            return string(byte, out);
    }
}

// The order of the tests matters: the erase byte has to be caught before the plain ASCII branch,
// or a terminal that erases with 0x15 would deliver Ctrl+U instead of Backspace.
void InputDecoder::ground(std::uint8_t byte, std::deque<InputEvent>& out) {
    if (byte == kEsc) {
        state_ = State::kEscape;
    } else if (byte == 0) {
        emit_key(Key::extended(kCtrlAtScan), out);
    } else if (byte == erase_byte_ || byte == kDel || byte == kBackspace) {
        emit_key(Key::character(kBackspace), out);
    } else if (byte < 0x80) {
        emit_key(Key::character(byte), out);  // Ctrl+letter is its byte
    } else {
        start_utf8(byte);
    }
}

void InputDecoder::escape(std::uint8_t byte, std::deque<InputEvent>& out) {
    if (byte == '[') return start_sequence(State::kCsi);
    if (byte == 'O') return start_sequence(State::kSs3);
    if (byte == 'P' || byte == ']') {
        state_ = State::kString;
        string_introducer_ = byte;
        string_empty_ = true;
        return;
    }
    // The state stays kEscape, so the second Escape can still open a sequence: ESC ESC [ A gives
    // Escape, then Up.
    if (byte == kEsc) {  // the first was a lone Escape
        emit_key(Key::character(kEscape), out);
        return;
    }
    // Set before the lookup, because ground() below may move the state on to kUtf8.
    state_ = State::kGround;
    if (auto key = alt_key(static_cast<char>(byte))) {
        emit_key(std::move(*key), out);
    } else if (byte >= 0x80) {
        ground(byte, out);  // Alt with a non-ASCII character: the character alone
    }
    // Alt with anything else has no DOS key and is dropped.
}

// CSI and SS3 share these fields, so leftovers of the last sequence have to go before the first
// parameter byte.
void InputDecoder::start_sequence(State state) {
    state_ = state;
    parameters_.clear();
    parameters_overflow_ = false;
    has_intermediates_ = false;
}

// Returns whether the byte was a parameter byte, not whether it was stored. A sequence with 33 of
// them is thus still read to its final byte, where the overflow flag drops it.
bool InputDecoder::collect_parameter(std::uint8_t byte) {
    if (!is_parameter(byte)) return false;
    if (has_intermediates_ || parameters_.size() >= kMaxParameters) {
        parameters_overflow_ = true;  // malformed or absurdly long: consumed, never a key
    } else {
        parameters_.push_back(static_cast<char>(byte));
    }
    return true;
}

void InputDecoder::csi(std::uint8_t byte, std::deque<InputEvent>& out) {
    if (collect_parameter(byte)) return;
    if (is_intermediate(byte)) {
        // Noting that there was one is enough, since finish_csi() drops a sequence with
        // intermediates.
        has_intermediates_ = true;
    } else if (is_final(byte)) {
        finish_csi(static_cast<char>(byte), out);
    } else {
        abandon(byte, out);
    }
}

void InputDecoder::finish_csi(char final_byte, std::deque<InputEvent>& out) {
    // Rest is the default. CSI M and CSI [ without parameters go on past their final byte and
    // override it below.
    state_ = State::kGround;
    if (parameters_overflow_ || has_intermediates_) return;
    if (parameters_.empty() && final_byte == 'M') {
        state_ = State::kX10Mouse;
        x10_count_ = 0;
    } else if (parameters_.empty() && final_byte == '[') {
        state_ = State::kLinuxFunction;
    } else if (parameters_.starts_with('<')) {
        // With any other final byte the sequence is dropped here and not tried as a key.
        if (final_byte == 'M' || final_byte == 'm') finish_sgr_mouse(final_byte == 'm', out);
    } else if (final_byte == '~' && (parameters_ == kPasteStart || parameters_ == kPasteEnd)) {
        // The markers produce no event; they only change the flag that emit_key() copies into
        // later keys.
        in_paste_ = parameters_ == kPasteStart;
    } else if (auto key = csi_key(parameters_, final_byte)) {
        emit_key(std::move(*key), out);
    }
}

// A report inside a paste is text that looks like one: it neither moves nor presses.
void InputDecoder::finish_sgr_mouse(bool release, std::deque<InputEvent>& out) {
    // finish_csi() has checked for the leading '<', which is skipped: "<0;10;5" gives code 0, x
    // 10, y 5.
    const auto numbers = three_numbers(std::string_view(parameters_).substr(1));
    if (!numbers || in_paste_) return;
    if (auto event = mouse_.sgr((*numbers)[0], (*numbers)[1], (*numbers)[2], release))
        out.emplace_back(*event);
}

void InputDecoder::ss3(std::uint8_t byte, std::deque<InputEvent>& out) {
    if (collect_parameter(byte)) return;
    // Unlike in csi(), an intermediate byte ends the sequence here and is decoded as a key of its
    // own.
    if (!is_final(byte)) return abandon(byte, out);
    state_ = State::kGround;
    if (parameters_overflow_) return;
    if (auto key = ss3_key(parameters_, static_cast<char>(byte))) emit_key(std::move(*key), out);
}

// Takes the single byte after CSI [. A final byte without a table entry is swallowed, so it does
// not show up as a typed letter.
void InputDecoder::linux_function(std::uint8_t byte, std::deque<InputEvent>& out) {
    if (!is_final(byte)) return abandon(byte, out);
    state_ = State::kGround;
    if (auto key = linux_function_key(static_cast<char>(byte))) emit_key(std::move(*key), out);
}

// The three bytes are taken as they come, even an Escape. The index stays in range because
// finish_csi() zeroes the count and the third byte leaves this state.
void InputDecoder::x10_mouse(std::uint8_t byte, std::deque<InputEvent>& out) {
    x10_bytes_[x10_count_++] = byte;
    if (x10_count_ < 3) return;
    state_ = State::kGround;
    // Tested only now, so that a report inside a paste is still consumed whole and mouse_ does not
    // see it.
    if (in_paste_) return;
    if (auto event = mouse_.x10(x10_bytes_[0], x10_bytes_[1], x10_bytes_[2]))
        out.emplace_back(*event);
}

// Keeps the lead byte's payload bits and narrows the range of the first continuation byte where
// the lead requires it. An invalid lead leaves the state at rest, which drops the byte.
void InputDecoder::start_utf8(std::uint8_t lead) {
    utf8_low_ = 0x80;
    utf8_high_ = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        utf8_remaining_ = 1;
        utf8_value_ = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        utf8_remaining_ = 2;
        utf8_value_ = lead & 0x0F;
        if (lead == 0xE0) utf8_low_ = 0xA0;   // overlong
        if (lead == 0xED) utf8_high_ = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        utf8_remaining_ = 3;
        utf8_value_ = lead & 0x07;
        if (lead == 0xF0) utf8_low_ = 0x90;   // overlong
        if (lead == 0xF4) utf8_high_ = 0x8F;  // beyond U+10FFFF
    } else {
        return;  // a stray continuation byte or an invalid lead byte
    }
    state_ = State::kUtf8;
}

void InputDecoder::utf8(std::uint8_t byte, std::deque<InputEvent>& out) {
    // The byte that breaks a character off is not lost: 0xC3 followed by 'a' still gives the key
    // 'a'.
    if (byte < utf8_low_ || byte > utf8_high_) return abandon(byte, out);
    // Each continuation byte adds six bits: 0xC3 0xA9 starts with 3 and becomes 3 * 64 + 41 = 233,
    // U+00E9.
    utf8_value_ = (utf8_value_ << 6) | (byte & 0x3F);
    // The narrowed range applies to the first continuation byte only.
    utf8_low_ = 0x80;
    utf8_high_ = 0xBF;
    if (--utf8_remaining_ > 0) return;
    state_ = State::kGround;
    if (auto cp437_byte = unicode_to_cp437(utf8_value_)) emit_key(Key::character(*cp437_byte), out);
}

void InputDecoder::string(std::uint8_t byte, std::deque<InputEvent>& out) {
    switch (control_string_step(state_ == State::kStringEscape, byte)) {
        case ControlStringStep::kText:
            string_empty_ = false;  // nothing is kept, so a flood costs no memory
            return;
        case ControlStringStep::kHeld:
            state_ = State::kStringEscape;
            return;
        case ControlStringStep::kEnded:
        case ControlStringStep::kCancelled:
            state_ = State::kGround;
            return;
        case ControlStringStep::kEndedThenEscape:
            // This byte counts as the Escape itself, so it is not passed on. In the next case it
            // counts as the one after an Escape, and escape() still has to see it.
            state_ = State::kEscape;
            return;
        case ControlStringStep::kCutBySequence:
            state_ = State::kEscape;
            return escape(byte, out);
    }
}

void InputDecoder::abandon(std::uint8_t byte, std::deque<InputEvent>& out) {
    // Has to come first: ground() does not touch the state for an ordinary byte, and an Escape or
    // UTF-8 lead has to be able to change it.
    state_ = State::kGround;
    ground(byte, out);
}

}  // namespace glyphora
