/*
 * Converts between UTF-8 text and code page 437 cells. Reading decodes one code point at a time
 * and feeds a TextLayout, which fixes the positions; the grid can only be made after the whole
 * text has passed, since its width depends on the longest line. Writing goes row by row and needs
 * no layout.
 */
#include "codecs/utf8_text.h"

#include <string_view>

#include "codecs/text_layout.h"
#include "core/cp437.h"

namespace glyphora {

namespace {

constexpr std::uint8_t kTextAttribute = kBlankFillAttribute;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr std::uint8_t kUnmapped = '?';
constexpr char32_t kMalformed = 0xFFFD;

}  // namespace

DecodedPicture read_utf8_text(std::span<const std::uint8_t> file, const PictureLimits& limits) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    TextLayout layout(limits);
    int unmapped = 0;
    LineEnds ends;
    std::size_t at = 0;
    if (text.starts_with("\xEF\xBB\xBF")) at = 3;
    while (at < text.size()) {
        const auto code_point = decode_utf8(text, at);
        switch (code_point.value_or(kMalformed)) {
            case U'\n':
                ++ends.lf;
                layout.end_line();
                break;
            case U'\r':
                // decode_utf8 has already moved past the CR, so `at` is the byte after it. Taking
                // the LF here makes "\r\n" one line end instead of two.
                if (at < text.size() && text[at] == '\n') {
                    ++at;
                    ++ends.cr_lf;
                } else {
                    ++ends.cr;
                }
                layout.end_line();
                break;
            // The mark is dropped inside the text too, without taking up a cell.
            case kByteOrderMark:
                break;
            case U'\t':
                layout.tab();
                break;
            default: {
                const auto byte = code_point ? unicode_to_cp437(*code_point) : std::nullopt;
                if (!byte) ++unmapped;
                layout.put(byte.value_or(kUnmapped));
            }
        }
    }
    DecodedPicture picture;
    picture.grid = layout.grid(kColumns, kTextAttribute);
    picture.line_ends = ends.description();
    // The size comes from the layout's own counts, which can be larger than the grid when the
    // limits cut the text.
    picture.set_size(layout.widest(), layout.lines());
    if (unmapped > 0) {
        picture.warnings.push_back(std::to_string(unmapped) +
                                   " characters without a code page 437 glyph became \"?\"");
    }
    return picture;
}

FileBytes utf8_text_bytes(const CellGrid& cells) {
    std::string text;
    for (int row = 0; row < cells.rows; ++row) {
        // A row of nothing but blanks shrinks to length 0 and still writes its LF, so the row
        // count is kept.
        int length = cells.columns;
        while (length > 0 && cells.glyph(length - 1, row) == kBlankCharacter) --length;
        for (int x = 0; x < length; ++x) append_utf8(text, cp437_to_unicode(cells.glyph(x, row)));
        text += '\n';
    }
    return FileBytes(text.begin(), text.end());
}

}  // namespace glyphora
