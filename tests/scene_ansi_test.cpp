// The ANSI that convert writes: exact forms on small pictures, and random pictures of many
// widths read back alike by the reference ANSI.SYS reader and by the program's reader.
#include "codecs/scene_ansi.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codecs/ansi_reader.h"
#include "codecs/sauce.h"
#include "codecs/sgr_change.h"
#include "export_pictures.h"
#include "support/ansi_sys_reference.h"

namespace glyphora {
namespace {

// Code page 437's solid block, which shows only its foreground colour.
constexpr std::uint8_t kFullBlock = 219;

// Cells built row by row for a CellGrid.
struct Cells {
    int columns;
    int rows;
    // Two bytes a cell, glyph then attribute, so an 80 x 2 picture takes 320 bytes.
    std::vector<std::uint8_t> bytes;

    // Starts as light grey blanks on black, so a test sets just the cells it is about.
    Cells(int columns_, int rows_) : columns(columns_), rows(rows_) {
        bytes.resize(static_cast<std::size_t>(columns * rows) * 2);
        for (std::size_t at = 0; at < bytes.size(); at += 2) {
            bytes[at] = ' ';
            bytes[at + 1] = 0x07;
        }
    }
    // Does no range check. With 10 columns, x 2 and y 2 is cell 22, at bytes 44 and 45.
    void put(int x, int y, std::uint8_t glyph, std::uint8_t attribute) {
        const auto at = static_cast<std::size_t>(y * columns + x) * 2;
        bytes[at] = glyph;
        bytes[at + 1] = attribute;
    }
    void text(int x, int y, std::string_view text, std::uint8_t attribute) {
        for (const char c : text) put(x++, y, static_cast<std::uint8_t>(c), attribute);
    }
    CellGrid grid() const { return {columns, rows, bytes}; }
};

// What a cell shows in any font, whatever bits it does not show: a space (or glyph 0) and
// its background.
std::pair<int, int> look(std::uint8_t glyph, std::uint8_t attribute) {
    if (glyph == 0 || glyph == ' ') return {' ', attribute & 0xF0};
    return {glyph, attribute};
}

TEST(SgrChange, ShortestFormsThatAnsiSysAndAnsiloveReadAlike) {
    struct Case {
        std::uint8_t from;
        std::uint8_t to;
        std::string bytes;
    };
    // Attributes hold colours in PC order and SGR numbers them differently: blue is 1 here but 34
    // or 44 there. For 0x00 to 0xFF the reset already brings foreground 7, so "0;1;5;47" does the
    // work of the longer "1;5;37;47". For 0x8F to 0x0F the reset that ends blink also drops bold,
    // which has to be said again.
    const Case cases[] = {
        {0x07, 0x07, ""},           {0x07, 0x1F, "\x1b[1;44m"},     {0x07, 0x01, "\x1b[34m"},
        {0x8F, 0x9F, "\x1b[44m"},  // bold and blink kept: never said twice
        {0x0F, 0x8F, "\x1b[5m"},    {0x8F, 0x0F, "\x1b[0;1m"},       // blink ends only by a reset
        {0x0F, 0x01, "\x1b[0;34m"},                                  // so does bold
        {0x1F, 0x07, "\x1b[0m"},    {0x00, 0xFF, "\x1b[0;1;5;47m"},  // a reset is shorter
        {0x71, 0xF9, "\x1b[1;5m"},  {0x07, 0x70, "\x1b[30;47m"},
    };
    for (const Case& c : cases) {
        FileBytes out;
        append_sgr_change(out, c.from, c.to);
        EXPECT_EQ(testing::text_of(out), c.bytes) << std::hex << int{c.from} << " " << int{c.to};
        // The predicted size must match the bytes written, including 0 when nothing changes.
        EXPECT_EQ(sgr_change_size(c.from, c.to), c.bytes.size());
    }
}

TEST(SceneAnsi, ExactFormsOfSmallPictures) {
    struct Case {
        std::string name;
        Cells cells;
        std::string bytes;
    };
    std::vector<Case> cases;
    {
        Cells c(80, 1);
        // 0x1F is not the default attribute, so the output has to close with a reset.
        c.text(0, 0, "Hi", 0x1F);
        cases.push_back({"trailing blanks on black are left out", c, "\x1b[1;44mHi\x1b[0m"});
    }
    {
        Cells c(80, 2);
        // After "a" the gap is 3 blanks, one byte shorter than the four-byte move. After "b" it is
        // 15 blanks, where the move takes 5 bytes. The last row gets no CR LF.
        c.text(0, 0, "a", 0x07);
        c.text(4, 0, "b", 0x07);
        c.text(20, 0, "c", 0x07);
        c.text(0, 1, "d", 0x07);
        cases.push_back({"short gaps as blanks, long ones as a cursor move, rows end in CR LF", c,
                         "a   b\x1b[15Cc\r\nd"});
    }
    {
        Cells c(80, 2);
        // The cursor wraps after column 80, so a CR LF here would add an empty row.
        for (int x = 0; x < 80; ++x) c.put(x, 0, '-', 0x07);
        c.text(0, 1, "x", 0x07);
        cases.push_back({"a full row wraps by itself", c, std::string(80, '-') + "x"});
    }
    {
        Cells c(80, 3);
        // The closing blank is what lets a reader count three rows; the empty middle row needs
        // only its CR LF.
        c.text(0, 0, "a", 0x07);
        cases.push_back({"an empty last row still holds a cell", c, "a\r\n\r\n "});
    }
    {
        Cells c(80, 1);
        // The blank's own foreground, 7, cannot be seen. Taking the 12 of the next cell lets one
        // sequence serve both. The block then still gets its change to background 0, although it
        // covers its whole cell.
        c.put(0, 0, ' ', 0x17);
        c.put(1, 0, 'x', 0x1C);
        c.put(2, 0, kFullBlock, 0x0C);
        cases.push_back({"a space takes the next cell's foreground, a block keeps its background",
                         c, "\x1b[1;31;44m x\x1b[40m\xdb\x1b[0m"});
    }
    {
        Cells c(80, 1);
        // Glyphs 9, 26, 27, 13 and 10 are tab, SUB, ESC, CR and LF to a reader, so they are
        // written as 'o', 0x10, 0x11, 0x0E and 0xFE.
        c.put(0, 0, 0, 0x07);
        c.put(1, 0, 9, 0x07);
        c.put(2, 0, 26, 0x07);
        c.put(3, 0, 27, 0x07);
        c.put(4, 0, 13, 0x07);
        c.put(5, 0, 10, 0x07);
        cases.push_back({"glyph 0 as a blank, the five that act as their nearest look", c,
                         " o\x10\x11\x0e\xfe"});
    }
    for (const Case& c : cases)
        EXPECT_EQ(testing::text_of(scene_ansi(c.cells.grid(), 80).bytes), c.bytes) << c.name;
}

TEST(SceneAnsi, GlyphsAnsiCannotCarryAreCountedFromTheFirst) {
    Cells c(10, 3);
    c.put(7, 1, 27, 0x07);
    c.put(2, 2, 9, 0x1F);
    c.put(3, 2, 'A', 0x1F);
    const SceneAnsi written = scene_ansi(c.grid(), 10);
    EXPECT_EQ(written.replaced_cells, 2);
    // First means first in reading order: (7,1) comes before (2,2) although its x is larger.
    EXPECT_EQ(written.first_replaced_x, 7);
    EXPECT_EQ(written.first_replaced_y, 1);
    Cells clean(10, 3);
    EXPECT_EQ(scene_ansi(clean.grid(), 10).replaced_cells, 0);
}

// Random pictures with runs, blanks, blocks and every attribute, at widths around the wrap.
Cells random_picture(std::mt19937& random, int columns, int rows) {
    Cells cells(columns, rows);
    const std::uint8_t glyphs[] = {' ', ' ', 0, 255, kFullBlock, 176, 'a', 'Z', 7, 8, 200};
    // Carried from cell to cell and across rows, so equal attributes form runs. About one cell in
    // four draws a new one, and one in eight goes back to the default.
    std::uint8_t attribute = 0x07;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            if (random() % 4 == 0) attribute = static_cast<std::uint8_t>(random() % 256);
            if (random() % 8 == 0) attribute = 0x07;
            std::uint8_t glyph = glyphs[random() % std::size(glyphs)];
            if (random() % 16 == 0) glyph = static_cast<std::uint8_t>(random() % 256);
            // These five would be replaced by the writer, and the round trip requires
            // replaced_cells to be 0. Glyphs 7 and 8 stay in, as they must survive.
            if (glyph == 9 || glyph == 10 || glyph == 13 || glyph == 26 || glyph == 27) glyph = 'q';
            cells.put(x, y, glyph, attribute);
        }
    }
    return cells;
}

TEST(SceneAnsi, RandomPicturesReadBackAsTheirLooks) {
    // A fixed seed, with plain remainders in place of library distributions, gives the same
    // pictures on every platform, so a reported round can be repeated.
    std::mt19937 random(18);
    for (int round = 0; round < 300; ++round) {
        // Every third round uses the usual 80 columns; the others range from 1 to 160.
        const int columns = round % 3 == 0 ? 80 : 1 + static_cast<int>(random() % 160);
        const int rows = 1 + static_cast<int>(random() % 6);
        const Cells cells = random_picture(random, columns, rows);
        const SceneAnsi written = scene_ansi(cells.grid(), columns);
        ASSERT_EQ(written.replaced_cells, 0);

        const auto reference = testing::read_as_ansi_sys(written.bytes, columns);
        ASSERT_TRUE(reference.screen) << reference.refusal;
        ASSERT_EQ(reference.screen->rows, rows) << "round " << round;

        // The reference reader is told the width as an argument. For read_ansi it goes into a
        // SAUCE record, on a copy so that the written bytes stay as they were.
        FileBytes with_width = written.bytes;
        Sauce record{.data_type = sauce_type::kCharacter,
                     .file_type = sauce_type::kAnsiFile,
                     .info1 = columns,
                     .info2 = rows};
        append_sauce(with_width, record);
        const DecodedPicture ours = read_ansi(with_width);
        const CellGrid read = ours.cells();
        ASSERT_EQ(read.rows, rows) << "round " << round;
        ASSERT_EQ(read.columns, columns) << "round " << round;

        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                // Both readers are held to the look of the source cell, so each must be right by
                // itself and not merely agree with the other. ASSERT stops at the first wrong
                // cell.
                const auto cell = look(cells.grid().glyph(x, y), cells.grid().attribute(x, y));
                ASSERT_EQ(look(reference.screen->glyph(x, y), reference.screen->attribute(x, y)),
                          cell)
                    << "ANSI.SYS, round " << round << " at " << x << "," << y;
                ASSERT_EQ(look(read.glyph(x, y), read.attribute(x, y)), cell)
                    << "glyphora, round " << round << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace glyphora
