/*
 * Finds the shortest SGR sequence between two attributes by building two candidates: one that
 * starts with a reset and one that adds only what differs. Both public functions go through
 * change_of, so the size that one reports is the number of bytes the other appends.
 */
#include "codecs/sgr_change.h"

#include <array>

#include "core/attribute.h"
#include "core/control_sequences.h"

namespace glyphora {

namespace {

constexpr int kDefaultForeground = 7;
constexpr std::size_t kCsiAndFinalBytes = kCsi.size() + 1;  // CSI ... "m"

// Up to five parameters, each one or two digits.
struct Parameters {
    std::array<std::uint8_t, 5> values{};
    std::size_t count = 0;

    void add(int value) { values[count++] = static_cast<std::uint8_t>(value); }
    std::size_t text_size() const {
        // Needs at least one parameter: with a count of 0 the subtraction would wrap around.
        // Callers check for an empty list first.
        std::size_t size = count - 1;  // the separators
        for (std::size_t i = 0; i < count; ++i) size += values[i] < 10 ? 1 : 2;
        return size;
    }
};

// The mask drops the bright bit, which parameter 1 carries instead.
int foreground_parameter(Attribute attribute) {
    return 30 + ansi_colour_number(attribute.foreground() & 7);
}

int background_parameter(Attribute attribute) {
    return 40 + ansi_colour_number(attribute.background());
}

// The 0 comes first, as it would undo anything before it. Grey on black is what it leaves, so
// those colours need no parameter.
Parameters from_reset(Attribute to) {
    Parameters parameters;
    parameters.add(0);
    if (to.bright()) parameters.add(1);
    if (to.blinks()) parameters.add(5);
    if ((to.foreground() & 7) != kDefaultForeground) parameters.add(foreground_parameter(to));
    if (to.background() != 0) parameters.add(background_parameter(to));
    return parameters;
}

Parameters change_of(std::uint8_t from_byte, std::uint8_t to_byte) {
    const Attribute from{from_byte};
    const Attribute to{to_byte};
    const Parameters reset = from_reset(to);
    // No parameter in use here turns off bold or blink alone, so losing either one forces the
    // reset form.
    if ((from.bright() && !to.bright()) || (from.blinks() && !to.blinks())) return reset;
    Parameters kept;
    if (to.bright() && !from.bright()) kept.add(1);
    if (to.blinks() && !from.blinks()) kept.add(5);
    if ((to.foreground() & 7) != (from.foreground() & 7)) kept.add(foreground_parameter(to));
    if (to.background() != from.background()) kept.add(background_parameter(to));
    if (kept.count == 0) return kept;
    // From grey on blue to grey on black, the kept form is one two-digit parameter and the reset
    // form a single 0, so the reset wins. On a tie the kept form is taken.
    return kept.text_size() <= reset.text_size() ? kept : reset;
}

}  // namespace

std::size_t sgr_change_size(std::uint8_t from, std::uint8_t to) {
    const Parameters parameters = change_of(from, to);
    return parameters.count == 0 ? 0 : kCsiAndFinalBytes + parameters.text_size();
}

void append_sgr_change(FileBytes& out, std::uint8_t from, std::uint8_t to) {
    const Parameters parameters = change_of(from, to);
    if (parameters.count == 0) return;
    out.insert(out.end(), kCsi.begin(), kCsi.end());
    for (std::size_t i = 0; i < parameters.count; ++i) {
        if (i > 0) out.push_back(';');
        const int value = parameters.values[i];
        if (value >= 10) out.push_back(static_cast<std::uint8_t>('0' + value / 10));
        out.push_back(static_cast<std::uint8_t>('0' + value % 10));
    }
    out.push_back('m');
}

}  // namespace glyphora
