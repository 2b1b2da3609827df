// A real terminal emulator as the judge: the ANSI reader against libvterm, and show's
// output replayed into it.
#include <gtest/gtest.h>

#include "codecs/ansi_export.h"
#include "codecs/ansi_reader.h"
#include "codecs/terminal_art.h"
#include "core/attribute.h"
#include "core/cp437.h"
#include "export_pictures.h"
#include "support/colour_oracle.h"
#include "support/emulated_terminal.h"

namespace glyphora {
namespace {

#ifdef GLYPHORA_HAVE_VTERM

// A terminal as wide as the picture, reading UTF-8.
testing::EmulatedTerminal emulator_of(int rows) {
    return {rows, kColumns, testing::EmulatedTerminal::Encoding::kUtf8};
}

// The display colour of an indexed terminal colour, by the tests' own table.
int display_colour(const VTermColor& colour) {
    // Only the low four bits pick the table entry, so index 17 would read the same entry as index
    // 1. The idx member means something only in an indexed colour, as VTermColor is a union that
    // may hold RGB instead.
    return testing::kAnsiIndex[colour.indexed.idx & 15];
}

std::string where(int row, int x) {
    return "row " + std::to_string(row) + " x " + std::to_string(x);
}

// Feeds the same bytes to read_ansi and to a fresh emulator, then compares the two cell by cell,
// so neither result depends on an expected picture written by hand.
TEST(AnsiReaderAgainstVTerm, StreamsBothInterpretAlike) {
    DisplayMemory printable;
    // Characters run from 33 to 126, so no cell is blank, and attributes stay below 128, which
    // leaves the blink bit clear. For k = 100 the character is 33 + 6 = 39 and the attribute is
    // 165 % 128 = 37.
    testing::fill_picture(printable, [](int k) {
        return testing::CellValue{33 + k % 94, (k / 3 * 5) % 128};
    });
    // Save and restore are left out: libvterm reads CSI s as setting margins.
    const std::string moves =
        "\x1b[0;1;33;44mhello\x1b[5;10Hthere\x1b[2B\x1b[0;32;41mdown\x1b[2;2f"
        "\x1b[0;36;40mback\x1b[3Aup\x1b[20Dleft\r\n\x1b[0;1;37;45m\ttab\x1b[2;70Hwide text ok"
        "\x1b[8;1H\x1b[0;5;31;46mblink\x1b[7mreverse\x1b[27;22m\x1b[1Cend";
    // The first stream is this program's own export of 20 lines, the second the hand-written
    // moves. In the latter, "wide text ok" starts at column 70 and has 12 characters, so its last
    // one tests wrapping to the next row.
    const FileBytes streams[] = {
        ansi_file_bytes(store_lines(printable, {1, 20})),
        FileBytes(moves.begin(), moves.end()),
    };
    for (const FileBytes& stream : streams) {
        const auto picture = read_ansi(stream);
        const CellGrid cells = picture.cells();
        auto emulator = emulator_of(kScreenLines);
        emulator.write(stream);
        for (int row = 0; row < 20; ++row) {
            for (int x = 0; x < kColumns; ++x) {
                const VTermScreenCell cell = emulator.cell(row, x);
                // The decoded picture may have fewer rows than the 20 compared. Rows below its end
                // count as blank, which also keeps the grid from being read out of bounds.
                const int character = row < cells.rows ? cells.glyph(x, row) : kBlankCharacter;
                if (character == kBlankCharacter) {  // written or never touched
                    ASSERT_TRUE(cell.chars[0] == 0 || cell.chars[0] == U' ') << where(row, x);
                    continue;
                }
                // The CP437 byte can be compared directly with a code point because both streams
                // print only ASCII, where the two agree.
                ASSERT_EQ(cell.chars[0], static_cast<std::uint32_t>(character)) << where(row, x);
                const Attribute attribute{cells.attribute(x, row)};
                ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg)) << where(row, x);
                // The emulator keeps reversed colours as they were, with a flag.
                const VTermColor& shown_fg = cell.attrs.reverse ? cell.bg : cell.fg;
                // After 31;46 and then 7, libvterm still holds index 1 as foreground and 6 as
                // background. Swapping them gives the colours on screen, which is how the reader's
                // attribute stores them.
                const VTermColor& shown_bg = cell.attrs.reverse ? cell.fg : cell.bg;
                // Bold is a separate flag in the emulator but the intensity bit, value 8, in the
                // attribute's foreground, so it is added before comparing.
                EXPECT_EQ(display_colour(shown_fg) | (cell.attrs.bold ? 8 : 0),
                          attribute.foreground())
                    << where(row, x);
                EXPECT_EQ(display_colour(shown_bg), attribute.background()) << where(row, x);
                EXPECT_EQ(cell.attrs.blink != 0, attribute.blinks()) << where(row, x);
            }
        }
    }
}

TEST(ShowInVTerm, GlyphsAndColoursOfEveryCell) {
    const DisplayMemory picture = testing::every_byte_picture();
    const SaveRange range{1, kPictureLines};
    struct Case {
        ColourMode mode;
        BlinkMeaning blink;
    };
    // True colour runs only with real blinking, so bright backgrounds are checked in the
    // sixteen-colour mode alone.
    const Case cases[] = {{ColourMode::kSixteen, BlinkMeaning::kBlink},
                          {ColourMode::kSixteen, BlinkMeaning::kBrightBackground},
                          {ColourMode::kTrueColour, BlinkMeaning::kBlink}};
    for (const Case& c : cases) {
        auto emulator = emulator_of(kPictureLines + 1);  // the last row's CR LF needs no scroll
        emulator.write(terminal_art_bytes(store_lines(picture, range), c.mode, c.blink));
        for (int row = 0; row < kPictureLines; ++row) {
            for (int x = 0; x < kColumns; ++x) {
                // Emulator rows count from 0 and picture lines from 1; display_line_of then gives
                // the line to read in the display memory.
                const int line = display_line_of(row + 1);
                const auto byte = static_cast<std::uint8_t>(picture.read_char(x, line));
                const Attribute attribute{static_cast<std::uint8_t>(picture.read_attr(x, line))};
                const VTermScreenCell cell = emulator.cell(row, x);
                // Bytes that count as blank are expected as a space, the others as their Unicode
                // character, such as 0xDB as U+2588.
                const char32_t glyph = is_blank_glyph(byte) ? U' ' : cp437_to_unicode(byte);
                ASSERT_EQ(cell.chars[0], static_cast<std::uint32_t>(glyph)) << where(row, x);
                // Brightness has to arrive in the colour itself, so the foreground below is
                // compared without adding 8 for bold.
                EXPECT_FALSE(cell.attrs.bold) << where(row, x);
                const bool bright_background =
                    attribute.blinks() && c.blink == BlinkMeaning::kBrightBackground;
                // Attribute 0x9E has its top bit set over background 1. Read as blink it shows
                // background 1 and blinks; read as bright background it shows 9 and stays steady.
                const int background = attribute.background() | (bright_background ? 8 : 0);
                EXPECT_EQ(cell.attrs.blink != 0, attribute.blinks() && !bright_background)
                    << where(row, x);
                if (c.mode == ColourMode::kSixteen) {
                    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg)) << where(row, x);
                    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg)) << where(row, x);
                    EXPECT_EQ(display_colour(cell.fg), attribute.foreground()) << where(row, x);
                    EXPECT_EQ(display_colour(cell.bg), background) << where(row, x);
                } else {
                    ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.fg)) << where(row, x);
                    const testing::Rgb shown{cell.fg.rgb.red, cell.fg.rgb.green, cell.fg.rgb.blue};
                    EXPECT_EQ(shown, testing::kCgaPalette[attribute.foreground()]) << where(row, x);
                    const testing::Rgb shown_background{cell.bg.rgb.red, cell.bg.rgb.green,
                                                        cell.bg.rgb.blue};
                    EXPECT_EQ(shown_background, testing::kCgaPalette[background]) << where(row, x);
                }
            }
        }
    }
}

#else

TEST(ShowInVTerm, GlyphsAndColoursOfEveryCell) {
    GTEST_SKIP() << "libvterm (pkg-config vterm) was not found when building";
}

#endif

}  // namespace
}  // namespace glyphora
