/*
 * Feeds plain text to the decoder and reads the characters and attributes back from display
 * memory. Cells start at character 0, so untouched ones differ from those blanked with spaces. The
 * decoder keeps its position between calls of feed(), which returns false once it has reached the
 * end of the picture.
 */
#include "codecs/ascii_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace glyphora {
namespace {

constexpr int kAttribute = 0x1E;

// The span points into the text without copying it, so the text has to outlive the decoding.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Display lines from `first` as text, "." for an untouched cell (character 0).
std::string lines_text(const DisplayMemory& memory, int first, int count, int width = 6) {
    std::string text;
    for (int line = first; line < first + count; ++line) {
        if (line != first) text += '|';
        for (int x = 0; x < width; ++x) {
            const int c = memory.read_char(x, line);
            text.push_back(c == 0 ? '.' : static_cast<char>(c));
        }
    }
    return text;
}

TEST(AsciiDecoder, ControlBytesAndLineEnds) {
    const struct {
        const char* name;
        std::string bytes;
        std::string lines;  // display lines 50-52, six columns
    } cases[] = {
        {"text", "ab", "ab....|......|......"},
        {"CR blanks the rest and starts a line", "ab\rc", "ab    |c.....|......"},
        {"LF ignored", "a\nb\r\nc", "ab    |c.....|......"},
        {"CR CR gives a blank line", "a\r\rb", "a     |      |b....."},
        {"tab, 26 and 27 are cells", "\t\x1a\x1bx", "\t\x1a\x1bx..|......|......"},
        {"NUL is a cell too", std::string("a\0b", 3), "a.b...|......|......"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayMemory memory;
        decode_ascii(bytes_of(c.bytes), memory, 50, kAttribute);
        EXPECT_EQ(lines_text(memory, 50, 3), c.lines);
        EXPECT_EQ(memory.read_attr(0, 50), kAttribute);
    }
}

TEST(AsciiDecoder, BlankedRestOfLineAndWrittenCellsTakeTheAttribute) {
    DisplayMemory memory;
    decode_ascii(bytes_of("a\r"), memory, 60, kAttribute);
    for (int x = 0; x < kColumns; ++x) ASSERT_EQ(memory.read_attr(x, 60), kAttribute) << x;
    EXPECT_EQ(memory.read_attr(0, 61), 0);
}

// The carriage return still moves one line down from where the long line began.
TEST(AsciiDecoder, ALongLineRunsOnIntoTheNextLine) {
    DisplayMemory memory;
    decode_ascii(bytes_of(std::string(85, 'x') + "\ry"), memory, 50, kAttribute);
    EXPECT_EQ(lines_text(memory, 50, 3), "xxxxxx|yxxxx.|......");
}

TEST(AsciiDecoder, EndsAtLine199AndAtTheEndOfMemory) {
    DisplayMemory memory;
    std::string many_lines;
    for (int i = 0; i < 300; ++i) many_lines += "L\r";
    AsciiDecoder decoder(memory, 50, kAttribute);
    EXPECT_FALSE(decoder.feed(bytes_of(many_lines)));
    EXPECT_EQ(memory.read_char(0, 198), 'L');
    EXPECT_EQ(memory.read_char(0, 199), 0);

    DisplayMemory full;
    AsciiDecoder long_line(full, 198, kAttribute);
    EXPECT_FALSE(long_line.feed(bytes_of(std::string(500, 'z'))));
    EXPECT_EQ(full.read_char(79, 199), 'z');  // the last cell of memory
    EXPECT_FALSE(long_line.feed(bytes_of("more")));
}

TEST(AsciiDecoder, PiecesOfAnySizeDecodeAsTheWhole) {
    std::string bytes;
    // As 37 is odd, every 256 bytes in a row hold each byte value once, CR, LF and NUL included.
    for (int i = 0; i < 2000; ++i) bytes.push_back(static_cast<char>(i * 37 % 256));
    DisplayMemory whole;
    decode_ascii(bytes_of(bytes), whole, 50, kAttribute);
    DisplayMemory pieces;
    AsciiDecoder decoder(pieces, 50, kAttribute);
    for (std::size_t at = 0; at < bytes.size(); at += 7)
        decoder.feed(bytes_of(std::string_view(bytes).substr(at, 7)));
    EXPECT_TRUE(std::equal(whole.bytes().begin(), whole.bytes().end(), pieces.bytes().begin()));
}

}  // namespace
}  // namespace glyphora
