// Text as the scene writes it: line ends of every kind, tabs, SUB and the SAUCE, light grey.
#include "codecs/scene_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export_pictures.h"
#include "support/picture_files.h"

namespace glyphora {
namespace {

// Takes the length from the view, so zero bytes inside a SAUCE record built as a std::string are
// kept.
FileBytes bytes_of(std::string_view text) {
    return FileBytes(text.begin(), text.end());
}

// x and row count from 0. Only the cells that settle a case are listed, not the whole picture.
struct Cell {
    int x;
    int row;
    char glyph;
};

TEST(SceneText, LineEndsTabsSubAndSauce) {
    struct Case {
        std::string name;
        std::string bytes;
        std::vector<Cell> cells;
        int columns;
        int lines;
        std::string line_ends;
    };
    // columns is 80 unless the SAUCE or a longer line says otherwise. In the mix, "d" is on the
    // fourth line and the empty line after it does not count as used, though its LF is counted. In
    // the tab case "a" moves on from column 1 to 8, while the eight letters already end at 8, so
    // their tab goes to 16. After SUB neither text nor line ends count.
    const Case cases[] = {
        {"CR LF", "ab\r\ncd\r\n", {{0, 1, 'c'}, {1, 1, 'd'}}, 80, 2, "CR LF"},
        {"LF alone ends a line", "ab\ncd\n", {{1, 0, 'b'}, {0, 1, 'c'}, {2, 0, ' '}}, 80, 2, "LF"},
        {"CR alone ends a line", "ab\rcd", {{0, 1, 'c'}}, 80, 2, "CR"},
        {"a mix is counted", "a\r\nb\nc\rd\n\n", {{0, 3, 'd'}}, 80, 4, "1 CR LF, 3 LF, 1 CR"},
        {"no line end", "abc", {{2, 0, 'c'}}, 80, 1, "none"},
        {"a tab goes on to the next multiple of 8",
         "a\tb\r\nabcdefgh\tc",
         {{1, 0, ' '}, {8, 0, 'b'}, {16, 1, 'c'}},
         80,
         2,
         "CR LF"},
        {"SUB ends the text", "ab\x1a\r\ncd", {{1, 0, 'b'}, {2, 0, ' '}}, 80, 1, "none"},
        {"the SAUCE is not text and gives the width",
         "ab\r\n\x1a" + testing::sauce_record(100, 0),
         {{1, 0, 'b'}, {99, 0, ' '}},
         100,
         1,
         "CR LF"},
        {"other control bytes are glyphs",
         "\x1b]0\x01",
         {{0, 0, '\x1b'}, {3, 0, '\x01'}},
         80,
         1,
         "none"},
        {"a long line widens the picture",
         std::string(120, 'x') + "y",
         {{120, 0, 'y'}},
         121,
         1,
         "none"},
    };
    for (const Case& c : cases) {
        const DecodedPicture picture = read_scene_text(bytes_of(c.bytes));
        for (const Cell& cell : c.cells) {
            EXPECT_EQ(testing::glyph_at(picture.cells(), cell.x, cell.row),
                      static_cast<std::uint8_t>(cell.glyph))
                << c.name << " at " << cell.x << "," << cell.row;
            // Blank cells listed in a case must be light grey too.
            EXPECT_EQ(testing::attribute_at(picture.cells(), cell.x, cell.row), 0x07)
                << c.name << ": light grey on black";
        }
        EXPECT_EQ(picture.cells().columns, c.columns) << c.name;
        EXPECT_EQ(picture.lines_used(), c.lines) << c.name;
        EXPECT_EQ(picture.line_ends, c.line_ends) << c.name;
        // Even the picture widened to 121 columns gives no warning.
        EXPECT_TRUE(picture.warnings.empty()) << c.name;
    }
}

// An NFO or DIZ with colours is ANSI art.
TEST(SceneText, EscapeSequencesMakeItAnsiArt) {
    // Here CR only returns the cursor to column 0, so "y" overwrites "x"; read as plain text it
    // would start a second line. Bold adds 8 to blue's 1, giving 0x09.
    const auto picture = read_scene_text(bytes_of("\x1b[1;34mx\ry"));
    EXPECT_EQ(testing::glyph_at(picture.cells(), 0, 0), 'y');
    EXPECT_EQ(testing::attribute_at(picture.cells(), 0, 0), 0x09);
}

TEST(SceneText, SauceIceAndLetterSpacing) {
    // In the SAUCE flags, 1 turns on ice colours and 4 is the letter spacing value for 9 pixels.
    const auto picture = read_scene_text(bytes_of("x\x1a" + testing::sauce_record(80, 1 | 4)));
    EXPECT_TRUE(picture.ice);
    EXPECT_EQ(picture.letter_spacing, 9);
    ASSERT_TRUE(picture.sauce);
    EXPECT_EQ(picture.sauce->title, std::string(35, 'T'));
}

// A .TXT file is UTF-8 where its bytes are, else code page 437 as the scene writes it.
TEST(SceneText, TxtFilesAreUtf8OrCodePage437) {
    struct Case {
        std::string name;
        std::string bytes;
        std::uint8_t glyph;
        std::uint8_t attribute;
    };
    // The first and third cases give the same glyph, 0xB0, so the attribute shows which way the
    // bytes were read: 0x0F for UTF-8, 0x07 for code page 437. A lone 0xB0 cannot start a UTF-8
    // character. Plain ASCII fits both and stays 0x07, but a byte order mark is enough to choose
    // UTF-8 and takes up no cell.
    const Case cases[] = {
        {"UTF-8 beyond ASCII", "\xE2\x96\x91\n", 0xB0, 0x0F},
        {"a byte order mark", "\xEF\xBB\xBFx", 'x', 0x0F},
        {"code page 437 bytes", "\xB0\xC4\xB4\n", 0xB0, 0x07},
        {"ASCII", "x\r\n", 'x', 0x07},
    };
    for (const Case& c : cases) {
        const auto picture = read_text_file(bytes_of(c.bytes));
        EXPECT_EQ(testing::glyph_at(picture.cells(), 0, 0), c.glyph) << c.name;
        EXPECT_EQ(testing::attribute_at(picture.cells(), 0, 0), c.attribute) << c.name;
    }
}

// Lines and columns past the limits are cut with the warning, whatever the text claims.
TEST(SceneText, TextPastTheLimitsIsCut) {
    std::string tall;
    for (int line = 0; line < 30; ++line) tall += "x\n";
    // The second limit counts cells: 80 x 20 is 1600, so at 80 columns the picture ends after 20
    // of the 30 lines.
    const auto picture = read_scene_text(bytes_of(tall), {80, 80 * 20});
    EXPECT_EQ(picture.lines_used(), 20);
    EXPECT_EQ(picture.warnings, std::vector<std::string>{
                                    "cut to 80 x 20, the largest picture (the input is 80 x 30)"});
}

}  // namespace
}  // namespace glyphora
