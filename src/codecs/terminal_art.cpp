/*
 * Turns a grid of character and attribute cells into terminal text. Two tables, one SGR sequence
 * per attribute byte and one UTF-8 glyph per character byte, are built first, so the walk over the
 * cells only appends ready strings. Colours carry over from cell to cell within a row and start
 * afresh on the next one.
 */
#include "codecs/terminal_art.h"

#include <array>
#include <string>

#include "core/attribute.h"
#include "core/control_sequences.h"
#include "core/cp437.h"

namespace glyphora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kRowEnd = joined<kSgrReset, kLineEnd>;

std::string sequence_of(Attribute attribute, ColourMode mode, BlinkMeaning blink) {
    // The leading 0 clears a blink left on by the cell before, which colour parameters alone would
    // not. In sixteen colours, attribute 0x9F gives "0;97;44;5", or "0;97;104" when blink means a
    // bright background.
    std::string parameters = "0";
    append_foreground(parameters, mode, attribute.foreground());
    const bool bright_background = attribute.blinks() && blink == BlinkMeaning::kBrightBackground;
    append_background(parameters, mode, attribute.background() | (bright_background ? 8 : 0));
    if (attribute.blinks() && !bright_background) parameters += ";5";
    return sgr(parameters);
}

}  // namespace

FileBytes terminal_art_bytes(const CellGrid& cells, ColourMode mode, BlinkMeaning blink) {
    std::array<std::string, 256> sequences;
    std::array<std::string, 256> glyphs;
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        sequences[byte] = sequence_of(Attribute{byte}, mode, blink);
        append_utf8(glyphs[byte], is_blank_glyph(byte) ? U' ' : cp437_to_unicode(byte));
    }
    std::string out;
    out.reserve(cells.bytes.size() * 4);
    for (int row = 0; row < cells.rows; ++row) {
        for (int x = 0; x < cells.columns; ++x) {
            const std::uint8_t attribute = cells.attribute(x, row);
            // The first cell of a row needs its sequence even if the attribute is unchanged,
            // because the row end before it reset the colours.
            if (x == 0 || attribute != cells.attribute(x - 1, row)) out += sequences[attribute];
            out += glyphs[cells.glyph(x, row)];
        }
        out += kRowEnd;
    }
    return FileBytes(out.begin(), out.end());
}

}  // namespace glyphora
