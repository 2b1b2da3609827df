#include "codecs/ansi_export.h"

#include <array>

#include "core/attribute.h"
#include "core/control_sequences.h"

namespace glyphora {

namespace {

char ansi_colour_digit(int colour) {
    return static_cast<char>('0' + ansi_colour_number(colour));
}

}  // namespace

std::string ansi_escape_sequence(int attribute_byte) {
    const Attribute attribute{static_cast<std::uint8_t>(attribute_byte)};
    std::string sequence(kCsi);
    if (!attribute.blinks()) sequence += "0;";
    sequence += attribute.bright() ? "1;3" : "0;3";
    sequence += ansi_colour_digit(attribute.foreground() & 7);
    sequence += ";4";
    sequence += ansi_colour_digit(attribute.background());
    if (attribute.blinks()) sequence += ";5";
    sequence += 'm';
    return sequence;
}

FileBytes ansi_file_bytes(const CellGrid& cells) {
    // Each attribute's sequence made the first time it is needed.
    std::array<std::string, 256> sequences;
    const auto bytes = cells.bytes;
    FileBytes out;
    out.reserve(bytes.size() / 2 * 13);  // a sequence at every cell
    for (std::size_t offset = 0; offset + 1 < bytes.size(); offset += 2) {
        const std::uint8_t attribute = bytes[offset + 1];
        // The first cell always states its colours, so the file never depends on the viewer's.
        if (offset == 0 || attribute != bytes[offset - 1]) {
            std::string& sequence = sequences[attribute];
            if (sequence.empty()) sequence = ansi_escape_sequence(attribute);
            append(out, sequence);
        }
        out.push_back(bytes[offset]);
    }
    return out;
}

}  // namespace glyphora
