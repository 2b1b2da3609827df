#pragma once

#include <cstdint>

#include "core/control_sequences.h"

namespace glyphora {

// Where a control string (DCS or OSC, as terminals send their answers) ends, for the two
// parsers of what the terminal sends. After its introducer every byte is one step:
enum class ControlStringStep {
    kText,       // part of the string
    kHeld,       // an ESC: the string's end or the start of a new sequence, told by the next byte
    kEnded,      // the string is over with this byte: ST (ESC \\) or BEL
    kCancelled,  // CAN or SUB: the string is dropped
    // The held ESC ended the string and this ESC begins a new sequence: rxvt-unicode ends its
    // answers with a bare ESC.
    kEndedThenEscape,
    // The held ESC cut the string short (it is dropped) and begins a new sequence, of which this
    // is the next byte.
    kCutBySequence,
};

// `held`: the byte before was an ESC of the string (kHeld). A held ESC that nothing follows
// (the input stays quiet) has ended the string as well.
constexpr ControlStringStep control_string_step(bool held, std::uint8_t byte) {
    if (held) {
        if (byte == '\\') return ControlStringStep::kEnded;
        return byte == kEscapeByte ? ControlStringStep::kEndedThenEscape
                                   : ControlStringStep::kCutBySequence;
    }
    if (byte == kEscapeByte) return ControlStringStep::kHeld;
    if (byte == 0x07) return ControlStringStep::kEnded;
    if (byte == 0x18 || byte == 0x1A) return ControlStringStep::kCancelled;
    return ControlStringStep::kText;
}

}  // namespace glyphora
