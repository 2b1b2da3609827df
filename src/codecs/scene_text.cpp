/*
 * Turns the bytes of a text file into a picture of cells. read_text_file sends UTF-8 to
 * read_utf8_text and the rest to read_scene_text, which passes art with escape sequences on to
 * read_ansi and lays out plain text itself. For that it splits off the SAUCE record, fills the
 * layout byte by byte, and applies the record's width once the layout is complete.
 */
#include "codecs/scene_text.h"

#include <algorithm>
#include <string_view>

#include "codecs/ansi_reader.h"
#include "codecs/text_layout.h"
#include "codecs/utf8_text.h"
#include "core/control_sequences.h"
#include "core/cp437.h"
#include "core/display_memory.h"

namespace glyphora {

namespace {

constexpr std::uint8_t kTextAttribute = 0x07;  // light grey on black
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

// False for plain ASCII and for an empty file, so these take the scene path. One sequence that
// does not decode, anywhere in the file, rules UTF-8 out.
bool is_utf8_beyond_ascii(std::span<const std::uint8_t> file) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    bool beyond_ascii = false;
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<std::uint8_t>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        if (!decode_utf8(text, at)) return false;
        beyond_ascii = true;
    }
    return beyond_ascii;
}

bool holds_escape_sequences(std::span<const std::uint8_t> text) {
    return std::search(text.begin(), text.end(), kCsi.begin(), kCsi.end()) != text.end();
}

}  // namespace

DecodedPicture read_scene_text(std::span<const std::uint8_t> file, const PictureLimits& limits) {
    const SauceSplit split = split_sauce(file);
    const auto text = split.content;
    if (holds_escape_sequences(text)) return read_ansi(file, limits);
    TextLayout layout(limits);
    LineEnds ends;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::uint8_t byte = text[at];
        if (byte == kEndOfFileByte) break;
        if (byte == kCarriageReturn) {
            // CR LF is one line end: if the LF were not skipped, the next pass would end a second,
            // empty line.
            const bool pair = at + 1 < text.size() && text[at + 1] == kLineFeed;
            ++(pair ? ends.cr_lf : ends.cr);
            if (pair) ++at;
            layout.end_line();
        } else if (byte == kLineFeed) {
            ++ends.lf;
            layout.end_line();
        } else if (byte == kTab) {
            layout.tab();
        } else {
            layout.put(byte);
        }
    }
    int width = kColumns;
    DecodedPicture picture;
    if (split.sauce) {
        if (split.sauce->data_type == sauce_type::kCharacter && split.sauce->columns() > 0)
            width = split.sauce->columns();
        picture.ice = split.sauce->ice();
        picture.letter_spacing = split.sauce->letter_spacing();
    }
    picture.grid = layout.grid(width, kTextAttribute);
    // A line of 100 columns under a width of 80 makes the picture 100 wide; shorter lines leave it
    // at 80.
    picture.set_size(std::max(layout.widest(), layout.lines() > 0 ? width : 0), layout.lines());
    picture.sauce = split.sauce;
    picture.line_ends = ends.description();
    return picture;
}

DecodedPicture read_text_file(std::span<const std::uint8_t> file, const PictureLimits& limits) {
    const bool byte_order_mark =
        file.size() >= 3 && file[0] == 0xEF && file[1] == 0xBB && file[2] == 0xBF;
    // The mark decides by itself, even when later bytes do not decode as UTF-8.
    if (byte_order_mark || is_utf8_beyond_ascii(file)) return read_utf8_text(file, limits);
    return read_scene_text(file, limits);
}

}  // namespace glyphora
