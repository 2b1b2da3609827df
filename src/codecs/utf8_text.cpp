#include "codecs/utf8_text.h"

#include <algorithm>
#include <string_view>

#include "core/cp437.h"

namespace glyphora {

namespace {

constexpr int kTextAttribute = kBlankFillAttribute;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr std::uint8_t kUnmapped = '?';
constexpr int kTabStop = 8;

}  // namespace

DecodedPicture read_utf8_text(std::span<const std::uint8_t> file) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    DecodedPicture picture;
    const auto cells = picture.memory.bytes();
    int row = 0;
    int x = 0;
    int widest = 0;
    int rows = 0;
    int unmapped = 0;
    std::size_t at = 0;
    if (text.starts_with("\xEF\xBB\xBF")) at = 3;
    while (at < text.size()) {
        const auto code_point = decode_utf8(text, at);
        if (code_point == U'\n') {
            x = 0;
            ++row;
            continue;
        }
        if (code_point == U'\r') continue;  // before LF, or a stray one
        if (code_point == kByteOrderMark) continue;
        if (code_point == U'\t') {
            x = (x / kTabStop + 1) * kTabStop;
            widest = std::max(widest, x);
            rows = std::max(rows, row + 1);
            continue;
        }
        auto byte = code_point ? unicode_to_cp437(*code_point) : std::nullopt;
        if (!byte) {
            byte = kUnmapped;
            ++unmapped;
        }
        if (x < kColumns && row < kPictureLines) {
            const auto offset = static_cast<std::size_t>(picture_offset(x, row));
            cells[offset] = *byte;
            cells[offset + 1] = kTextAttribute;
        }
        ++x;
        widest = std::max(widest, x);
        rows = std::max(rows, row + 1);
    }
    picture.set_size(widest, rows);
    if (unmapped > 0) {
        picture.warnings.push_back(std::to_string(unmapped) +
                                   " characters without a code page 437 glyph became \"?\"");
    }
    return picture;
}

FileBytes utf8_text_bytes(const DisplayMemory& memory, SaveRange range) {
    std::string text;
    for (int line = range.first; line <= range.last; ++line) {
        const int display_line = display_line_of(line);
        int length = kColumns;
        while (length > 0 && memory.read_char(length - 1, display_line) == kBlankCharacter)
            --length;
        for (int x = 0; x < length; ++x)
            append_utf8(text, cp437_to_unicode(
                                  static_cast<std::uint8_t>(memory.read_char(x, display_line))));
        text += '\n';
    }
    return FileBytes(text.begin(), text.end());
}

}  // namespace glyphora
