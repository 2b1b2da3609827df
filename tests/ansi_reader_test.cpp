// ANSI art read as ANSI.SYS shows it, stream by stream.
#include "codecs/ansi_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_pictures.h"
#include "support/picture_files.h"

namespace glyphora {
namespace {

using testing::sauce_record;

FileBytes bytes_of(std::string_view text) {
    return FileBytes(text.begin(), text.end());
}

// Rows count from 0 here, so row 0 is the top line of the picture.
int char_at(const DecodedPicture& picture, int x, int row) {
    return testing::glyph_at(picture.cells(), x, row);
}

int attr_at(const DecodedPicture& picture, int x, int row) {
    return testing::attribute_at(picture.cells(), x, row);
}

// Column and row count from 0. The attribute has the foreground in bits 0-3, the background in
// bits 4-6 and blink or a bright background in bit 7. Red is 4 and blue is 1 there, while SGR
// numbers them the other way round, so 31;44 gives 0x14.
struct Cell {
    int x;
    int row;
    char character;
    int attribute;
};

// The cells are samples, not the whole picture. The line count goes down to the lowest row drawn,
// wherever the cursor ends: with x on row 3 and then y on row 1 it is 4.
struct Stream {
    std::string name;
    std::string bytes;
    std::vector<Cell> cells;
    int lines_used;
};

std::string repeated(char c, int count) {
    return std::string(static_cast<std::size_t>(count), c);
}

void expect_cells(const Stream& stream, const DecodedPicture& picture) {
    for (const Cell& cell : stream.cells) {
        // The cast keeps bytes above 127 comparable: where char is signed, '\xdb' would be -37
        // instead of 219 and match no cell.
        EXPECT_EQ(char_at(picture, cell.x, cell.row), static_cast<std::uint8_t>(cell.character))
            << stream.name << " at " << cell.x << "," << cell.row;
        // The attribute tells blanks apart: a space in 0x0F was never drawn, while an erased one
        // has the colours in force at the erase, such as 0x17.
        EXPECT_EQ(attr_at(picture, cell.x, cell.row), cell.attribute)
            << stream.name << " at " << cell.x << "," << cell.row;
    }
    EXPECT_EQ(picture.lines_used(), stream.lines_used) << stream.name;
}

TEST(AnsiReader, StreamsAsAnsiSysShowsThem) {
    const std::string sauce80 = sauce_record(80, 0);
    // Reverse swaps the final colours, not those at the time of the 7: 0;1;33;44;5;7;32 ends as
    // green on blue, the swap gives background 2 and foreground 1, bold adds 8 to the new
    // foreground and blink adds 0x80, so 0xA9. After 80 characters the cursor is already on row 1,
    // so CR LF takes it to row 2. Literals are split after \x1a because a following c or C would
    // be read as another hex digit.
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
        {"erase the display starts the picture again",
         "abc\r\nd\x1b[2Je",
         {{0, 0, 'e', 7}, {1, 0, ' ', 0x0F}},
         1},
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
         "\x1b[?7h\x1b[1;2;3zx\x1b[6ny\x1b[=1h",
         {{0, 0, 'x', 7}, {1, 0, 'y', 7}, {2, 0, ' ', 0x0F}},
         1},
        {"a sequence longer than ansilove reads",
         "\x1b[0;1;33;44;5;7;32mx",
         {{0, 0, 'x', 0xA9}},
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
        expect_cells(stream, picture);
        // The message is built only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(picture.warnings.empty()) << stream.name << ": " << picture.warnings.front();
    }
}

// Where ANSI.SYS leaves a sequence undefined or the file is damaged, the cells are the ones
// the ansilove command draws (each case checked against it).
TEST(AnsiReader, DamagedAndUndefinedSequencesAsAnsiloveReadsThem) {
    // A parameter read as 0 is a reset, which shows in the colours: with a stray \x01 the 32
    // becomes 0 and c is back to 0x07, and where the 1 is spoilt no bold is left, giving 0x04 and
    // not 0x0C. A sequence given up as text loses ESC, the bracket and the byte after it: of ESC [
    // 1 \x01, fourteen 9s and x, cell 1 gets \x01, cells 2-15 the 9s and cell 16 the x.
    const Stream streams[] = {
        {"a lone ESC is dropped alone",
         "a\x1bxb\x1b"
         "7",
         {{1, 0, 'x', 7}, {2, 0, 'b', 7}, {3, 0, '7', 7}},
         1},
        {"a stray byte makes its parameter 0",
         "a\x1b[1\x01;31mb\x1b[1;32\x01mc",
         {{1, 0, 'b', 0x04}, {2, 0, 'c', 0x07}},
         1},
        {"a parameter with parts other than a colour is 0",
         "\x1b[31ma\x1b[1:2mb",
         {{0, 0, 'a', 0x04}, {1, 0, 'b', 0x07}},
         1},
        {"38 or 48 without 5 or 2 leaves the next code alone",
         "\x1b[38;31ma\x1b[48;44mb",
         {{0, 0, 'a', 0x04}, {1, 0, 'b', 0x14}},
         1},
        {"a damaged sequence reads past final bytes ansilove does not know",
         "a\x1b[1\xdbx2mb",
         {{1, 0, 'b', 0x07}, {2, 0, ' ', 0x0F}},
         1},
        {"a damaged sequence without its end in reach is text less its first byte",
         "a\x1b[1\x01" + repeated('9', 14) + "x",
         {{1, 0, '\x01', 7}, {2, 0, '9', 7}, {16, 0, 'x', 7}},
         1},
        {"a damaged sequence cut by the end of the art is text less its first byte",
         "a\x1b[1\xdbxyz",
         {{1, 0, '\xdb', 7}, {2, 0, 'x', 7}, {4, 0, 'z', 7}},
         1},
    };
    for (const Stream& stream : streams) {
        const DecodedPicture picture = read_ansi(bytes_of(stream.bytes));
        expect_cells(stream, picture);
        EXPECT_TRUE(picture.warnings.empty()) << stream.name << ": " << picture.warnings.front();
    }
}

// Beyond ANSI.SYS and ansilove: the bright codes, colours beyond the 16 in the nearest of
// them, the strings of other terminals skipped whole, a sequence cut by the next ESC.
TEST(AnsiReader, CodesOfLaterTerminals) {
    struct Case {
        Stream stream;
        std::vector<std::string> warnings;
        // Whether bit 7 means a bright background and not blink. The attribute alone cannot tell:
        // 0xC7 may be either.
        bool ice;
    };
    // A cell counts once in the warning even if both its colours are beyond the 16, as c shows,
    // and not at all if the colour equals one of them: 170;0;0 is the plain red, so only b counts
    // there. Colour 196 is pure red, nearer to 170,0,0 than to 255,85,85, hence 0x04. In the
    // string that never ends, the second ESC closes the first string, x included; the second
    // string has no end, so only its ESC is dropped.
    const Case cases[] = {
        {{"90-97 bright foregrounds, 100-107 bright backgrounds",
          "\x1b[91ma\x1b[104mb",
          {{0, 0, 'a', 0x0C}, {1, 0, 'b', 0x9C}},
          1},
         {},
         true},
        {{"256 colours, exact below 16",
          "\x1b[38;5;1;48;5;12ma\x1b[38:5:10mb",
          {{0, 0, 'a', 0x94}, {1, 0, 'b', 0x9A}},
          1},
         {},
         true},
        {{"256 and 24-bit colours to the nearest",
          "\x1b[38;5;196ma\x1b[38;2;250;250;90mb\x1b[48:2::0:0:160mc\x1b[0;40;37md",
          {{0, 0, 'a', 0x04}, {1, 0, 'b', 0x0E}, {2, 0, 'c', 0x1E}, {3, 0, 'd', 0x07}},
          1},
         {"3 cells in colours beyond the 16 drawn in the nearest of them"},
         false},
        {{"PabloDraw's 24-bit background and foreground",
          "\x1b[0;170;0;0ta\x1b[1;0;0;250tb",
          {{0, 0, 'a', 0x47}, {1, 0, 'b', 0x41}},
          1},
         {"1 cell in colours beyond the 16 drawn in the nearest of them"},
         false},
        {{"OSC, DCS, APC, PM and SOS are skipped whole",
          "a\x1b]0;title\x07"
          "b\x1b]8;;x\x1b\\c\x1bP1$q\x1b\\d\x1b_x\x1b\\e\x1b^x\x1b\\f\x1bXx\x1b\\g",
          {{1, 0, 'b', 7}, {2, 0, 'c', 7}, {3, 0, 'd', 7}, {6, 0, 'g', 7}, {7, 0, ' ', 0x0F}},
          1},
         {},
         false},
        {{"a string ends at the next sequence", "\x1bPxy\x1b[31mz", {{0, 0, 'z', 0x04}}, 1},
         {},
         false},
        {{"a string that never ends is text",
          "a\x1b_x\x1b_y",
          {{1, 0, '_', 7}, {2, 0, 'y', 7}, {3, 0, ' ', 0x0F}},
          1},
         {},
         false},
        {{"an ESC cuts the sequence before it", "\x1b[31\x1b[32mx", {{0, 0, 'x', 0x02}}, 1},
         {},
         false},
        {{"blink and bright backgrounds together",
          "\x1b[5ma\x1b[0;101mb",
          {{0, 0, 'a', 0x87}, {1, 0, 'b', 0xC7}},
          1},
         {"blinking cells show bright backgrounds, as the picture has both"},
         true},
    };
    for (const Case& c : cases) {
        const DecodedPicture picture = read_ansi(bytes_of(c.stream.bytes));
        expect_cells(c.stream, picture);
        EXPECT_EQ(picture.warnings, c.warnings) << c.stream.name;
        EXPECT_EQ(picture.ice, c.ice) << c.stream.name;
    }
}

// Erases in all blank at most a few pictures of the largest size: a file of repeated erases
// is read up to where that runs out, with a warning, not slowly to its end.
TEST(AnsiReader, ErasesHaveAWorkLimit) {
    // The second number counts cells: the largest picture is 10 rows of 80, and the allowance for
    // erases is four such pictures.
    const PictureLimits limits{80, 80 * 10};  // erases may blank 3200 cells
    struct Case {
        std::string name;
        std::string bytes;
        Cell last;
        std::string warning;
    };
    std::string erase_below;
    std::string clear_and_draw;
    std::string erase_lines;
    for (int i = 0; i < 8; ++i) {
        erase_below += "\x1b[H\x1b[J";
        clear_and_draw += "\x1b[2J\x1b[9Bx";
    }
    for (int i = 0; i < 50; ++i) erase_lines += "\x1b[K";
    // The byte numbers follow from the 3200 cells. Erase below: 6 bytes of setup and 6 a round;
    // four erases of 10 rows use the allowance up, and the fifth starts at 6 + 4 * 6 + 3 = 33.
    // Clear and draw: the first clear finds nothing to blank, the next four take 800 cells each,
    // and the sixth starts at 5 * 9 = 45. Erase the line: 40 erases of 79 cells make 3160, and one
    // more, at 1 + 40 * 3 = 121, would pass the limit.
    const Case cases[] = {
        {"erase below, again and again",
         "x\x1b[9By" + erase_below,
         {0, 9, ' ', 0x07},
         "read up to byte 33: the erases after it pass the reader's work limit"},
        {"clear and draw far down",
         clear_and_draw,
         {0, 9, 'x', 0x07},
         "read up to byte 45: the erases after it pass the reader's work limit"},
        {"erase the line",
         "x" + erase_lines,
         {0, 0, 'x', 0x07},
         "read up to byte 121: the erases after it pass the reader's work limit"},
    };
    for (const Case& c : cases) {
        const auto picture = read_ansi(bytes_of(c.bytes), limits);
        // What was drawn before the stop is kept: the x of the fifth round is still on row 9, as
        // the sixth clear is not carried out.
        EXPECT_EQ(char_at(picture, c.last.x, c.last.row), c.last.character) << c.name;
        EXPECT_EQ(picture.warnings, std::vector<std::string>{c.warning}) << c.name;
    }
}

TEST(AnsiReader, SauceFieldsAndIceComeWithThePicture) {
    // Flag 1 asks for iCE colours and flag 4 for letters 9 pixels wide. The last argument is the
    // number of 64-byte comment lines and has to match the block after COMNT.
    const auto picture =
        read_ansi(bytes_of("x\x1a"
                           "COMNT" +
                           std::string(64, 'c') + sauce_record(80, 1 | 4, 1)));
    // This has to end the test on failure, because the lines below dereference the optional.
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
    // An empty {} takes the default limits. {80, 800} leaves 800 / 80 = 10 rows, so x on row 20 is
    // cut and y on row 0 stays; the warning calls the input 1 x 21 because only column 0 was drawn
    // on. With a SAUCE width of 120 and a limit of 100 columns, x in column 119 goes and y in
    // column 4 stays.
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
