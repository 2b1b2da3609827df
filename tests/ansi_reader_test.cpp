// ANSI art read as ANSI.SYS shows it, stream by stream.
#include "codecs/ansi_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_pictures.h"

namespace glyphora {
namespace {

FileBytes bytes_of(std::string_view text) {
    return FileBytes(text.begin(), text.end());
}

int char_at(const DecodedPicture& picture, int x, int row) {
    return testing::glyph_at(picture.cells(), x, row);
}

int attr_at(const DecodedPicture& picture, int x, int row) {
    return testing::attribute_at(picture.cells(), x, row);
}

struct Cell {
    int x;
    int row;
    char character;
    int attribute;
};

struct Stream {
    std::string name;
    std::string bytes;
    std::vector<Cell> cells;
    int lines_used;
};

std::string repeated(char c, int count) {
    return std::string(static_cast<std::size_t>(count), c);
}

// The SAUCE record of character art `width` columns wide with `comments` comment lines.
std::string sauce_record(int width, int flags, int comments = 0) {
    std::string record =
        "SAUCE00" + std::string(35, 'T') + std::string(20, 'A') + std::string(20, 'G') + "20261224";
    record += std::string("\0\0\0\0", 4);
    record += '\x01';  // character
    record += '\x01';  // ANSi
    record += static_cast<char>(width & 0xFF);
    record += static_cast<char>(width >> 8);
    record += std::string("\0\0\0\0\0\0", 6);
    record += static_cast<char>(comments);
    record += static_cast<char>(flags);
    record += std::string(22, '\0');
    return record;
}

TEST(AnsiReader, StreamsAsAnsiSysShowsThem) {
    const std::string sauce80 = sauce_record(80, 0);
    const Stream streams[] = {
        {"plain text in grey", "ab", {{0, 0, 'a', 0x07}, {1, 0, 'b', 0x07}, {2, 0, ' ', 0x0F}}, 1},
        {"foreground and background", "\x1b[31;44mx", {{0, 0, 'x', 0x14}}, 1},
        {"bold brightens the foreground",
         "\x1b[1;32mx\x1b[22my",
         {{0, 0, 'x', 0x0A}, {1, 0, 'y', 0x02}},
         1},
        {"blink sets bit 7, 25 clears it",
         "\x1b[5;47mx\x1b[25my",
         {{0, 0, 'x', 0xF7}, {1, 0, 'y', 0x77}},
         1},
        {"reverse swaps, 27 ends it",
         "\x1b[1;31;42;7mx\x1b[27my",
         {{0, 0, 'x', 0x4A}, {1, 0, 'y', 0x2C}},
         1},
        {"conceal hides in the background", "\x1b[33;41;8mx", {{0, 0, 'x', 0x44}}, 1},
        {"39 and 49 give the defaults", "\x1b[31;44m\x1b[39;49mx", {{0, 0, 'x', 0x07}}, 1},
        {"0 and the empty SGR reset",
         "\x1b[1;31mx\x1b[0my\x1b[1;31m\x1b[mz",
         {{0, 0, 'x', 0x0C}, {1, 0, 'y', 0x07}, {2, 0, 'z', 0x07}},
         1},
        {"extended colours are skipped", "\x1b[38;5;1;48;2;1;2;3mx", {{0, 0, 'x', 0x07}}, 1},
        {"CR and LF", "ab\r\ncd\nef", {{0, 1, 'c', 7}, {0, 2, 'e', 7}}, 3},
        {"tab to the next multiple of 8", "a\tb", {{8, 0, 'b', 7}}, 1},
        {"cursor right and left", "\x1b[5Cx\x1b[3Dy", {{5, 0, 'x', 7}, {3, 0, 'y', 7}}, 1},
        {"cursor down and up", "\x1b[3Bx\x1b[2Ay", {{0, 3, 'x', 7}, {1, 1, 'y', 7}}, 4},
        {"moves stop at the edges",
         "\x1b[9Ax\x1b[99Dy\x1b[99Cz",
         {{0, 0, 'y', 7}, {79, 0, 'z', 7}},
         1},
        {"position, row then column",
         "\x1b[3;10Hx\x1b[2;5fy\x1b[Hz",
         {{9, 2, 'x', 7}, {4, 1, 'y', 7}, {0, 0, 'z', 7}},
         3},
        {"save and restore", "ab\x1b[s\x1b[5;5Hx\x1b[uc", {{2, 0, 'c', 7}, {4, 4, 'x', 7}}, 5},
        {"erase in line to the end",
         repeated('x', 10) + "\x1b[5D\x1b[44m\x1b[K",
         {{4, 0, 'x', 7}, {5, 0, ' ', 0x17}, {79, 0, ' ', 0x17}},
         1},
        {"erase the display homes",
         "abc\r\nd\x1b[2Je",
         {{0, 0, 'e', 7}, {1, 0, ' ', 7}, {0, 1, ' ', 7}},
         2},
        {"the wrap at 80 is immediate",
         repeated('x', 80) + "y",
         {{79, 0, 'x', 7}, {0, 1, 'y', 7}},
         2},
        {"CR LF after a full row leaves a blank row",
         repeated('x', 80) + "\r\ny",
         {{0, 1, ' ', 0x0F}, {0, 2, 'y', 7}},
         3},
        {"SUB ends the art",
         "ab\x1a"
         "cd",
         {{1, 0, 'b', 7}, {2, 0, ' ', 0x0F}},
         1},
        {"unknown sequences draw nothing",
         "\x1b[?7h\x1b[1;2;3zx\x1b"
         "7y\x1b[=1h",
         {{0, 0, 'x', 7}, {1, 0, 'y', 7}, {2, 0, ' ', 0x0F}},
         1},
        {"a sequence cut by a code page byte keeps it",
         "\x1b[1\xdbx",
         {{0, 0, '\xdb', 7}, {1, 0, 'x', 7}},
         1},
        {"other control codes are glyphs", "\x01\x07", {{0, 0, '\x01', 7}, {1, 0, '\x07', 7}}, 1},
        {"a SAUCE record is not drawn", "ab\x1a" + sauce80, {{1, 0, 'b', 7}, {2, 0, ' ', 0x0F}}, 1},
        {"a SAUCE record without the end byte",
         "ab" + sauce80,
         {{1, 0, 'b', 7}, {2, 0, ' ', 0x0F}},
         1},
        {"a comment block is not drawn",
         "ab\x1a"
         "COMNT" +
             std::string(64, 'c') + sauce_record(80, 0, 1),
         {{1, 0, 'b', 7}, {2, 0, ' ', 0x0F}},
         1},
        {"the wrap at a SAUCE width",
         repeated('x', 40) + "y" + sauce_record(40, 0),
         {{39, 0, 'x', 7}, {0, 1, 'y', 7}, {40, 0, ' ', 0x0F}},
         2},
        {"iCE keeps the bright background as blink",
         "\x1b[5;41mx" + sauce_record(80, 1),
         {{0, 0, 'x', 0xC7}},
         1},
    };
    for (const Stream& stream : streams) {
        const DecodedPicture picture = read_ansi(bytes_of(stream.bytes));
        for (const Cell& cell : stream.cells) {
            EXPECT_EQ(char_at(picture, cell.x, cell.row), static_cast<std::uint8_t>(cell.character))
                << stream.name << " at " << cell.x << "," << cell.row;
            EXPECT_EQ(attr_at(picture, cell.x, cell.row), cell.attribute)
                << stream.name << " at " << cell.x << "," << cell.row;
        }
        EXPECT_EQ(picture.lines_used(), stream.lines_used) << stream.name;
        EXPECT_TRUE(picture.warnings.empty()) << stream.name << ": " << picture.warnings.front();
    }
}

TEST(AnsiReader, SauceFieldsAndIceComeWithThePicture) {
    const auto picture =
        read_ansi(bytes_of("x\x1a"
                           "COMNT" +
                           std::string(64, 'c') + sauce_record(80, 1 | 4, 1)));
    ASSERT_TRUE(picture.sauce);
    EXPECT_EQ(picture.sauce->title, std::string(35, 'T'));
    EXPECT_EQ(picture.sauce->date, "20261224");
    EXPECT_EQ(picture.sauce->comments, std::vector<std::string>{std::string(64, 'c')});
    EXPECT_TRUE(picture.ice);
    EXPECT_EQ(picture.letter_spacing, 9);
}

TEST(AnsiReader, PicturesOfAnySizeAreKeptWithinTheLimits) {
    struct Case {
        std::string name;
        std::string bytes;
        PictureLimits limits;
        int columns;
        int rows;
        Cell last;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"taller than the editor's page", "\x1b[200Bx", {}, 80, 201, {0, 200, 'x', 7}, {}},
        {"wider, at its SAUCE width",
         repeated('x', 99) + "y" + sauce_record(100, 0),
         {},
         100,
         1,
         {99, 0, 'y', 7},
         {}},
        {"1000 columns",
         std::string("\x1b[300;1000Hx") + sauce_record(1000, 0),
         {},
         1000,
         300,
         {999, 299, 'x', 7},
         {}},
        {"past the row limit",
         "\x1b[20Bx\x1b[Hy",
         {80, 80 * 10},
         80,
         10,
         {0, 0, 'y', 7},
         {"cut to 80 x 10, the largest picture (the input is 1 x 21)"}},
        {"past the column limit",
         std::string("\x1b[1;120Hx\x1b[1;5Hy") + sauce_record(120, 0),
         {100, 100 * 100},
         100,
         1,
         {4, 0, 'y', 7},
         {"cut to 100 x 1, the largest picture (the input is 120 x 1)"}},
    };
    for (const Case& c : cases) {
        const auto picture = read_ansi(bytes_of(c.bytes), c.limits);
        EXPECT_EQ(picture.grid.columns(), c.columns) << c.name;
        EXPECT_EQ(picture.lines_used(), c.rows) << c.name;
        EXPECT_EQ(char_at(picture, c.last.x, c.last.row), c.last.character) << c.name;
        EXPECT_EQ(picture.warnings, c.warnings) << c.name;
    }
}

}  // namespace
}  // namespace glyphora
