// The renderer lets the terminal move rows: what ends on the screen is exactly the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/palette.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/row_moves.h"
#include "support/emulated_terminal.h"
#include "terminal_screen_model.h"
#include "terminal_test_screen.h"

namespace glyphora {
namespace {

using testing::expect_shown;
using testing::ScreenModel;
using testing::TestScreen;

// The first two modes are checked by colour number in VTermView::colour_is, the last by its RGB
// value.
constexpr std::array kModes{ColourMode::kSixteen, ColourMode::kPalette, ColourMode::kTrueColour};

// Gives 0 to limit - 1; limit must be above zero. A fixed seed repeats the same series of numbers,
// so a failing frame can be reproduced.
int random_below(std::mt19937& random, int limit) {
    return static_cast<int>(random() % static_cast<unsigned>(limit));
}

void put_random(std::mt19937& random, TestScreen& screen, int column, int row) {
    screen.put(column, row, random_below(random, 256), random_below(random, 256));
}

// Random rows practically never equal one another, so a row that moved has just one place it can
// have come from.
void fill_random(std::mt19937& random, TestScreen& screen) {
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) put_random(random, screen, column, row);
    }
}

// Rows top..bottom of the screen scroll up by `lines` (down when negative); new rows are random.
void scroll_band(std::mt19937& random, TestScreen& screen, int top, int bottom, int lines) {
    // Reads come from a copy because the loop overwrites rows it still needs: with lines = -1, row
    // 9 takes the old row 8 after row 8 has already been replaced.
    const TestScreen before = screen;
    for (int row = top; row <= bottom; ++row) {
        // With the band 8 to 24 and lines = 1, row 8 takes row 9, while row 24 would take row 25,
        // which is outside the band, and so gets random cells.
        const int from = row + lines;
        for (int column = 0; column < 80; ++column) {
            if (from >= top && from <= bottom) {
                // A cell is two bytes, character then attribute, so a row is 160 bytes.
                const std::size_t at = static_cast<std::size_t>(from * 160 + column * 2);
                screen.put(column, row, before.cells[at], before.cells[at + 1]);
            } else {
                put_random(random, screen, column, row);
            }
        }
    }
}

#ifdef GLYPHORA_HAVE_VTERM
// The same bytes in libvterm: glyphs and colours of every cell.
class VTermView {
  public:
    explicit VTermView(ColourMode mode)
        : mode_(mode), terminal_(25, 80, testing::EmulatedTerminal::Encoding::kUtf8) {}

    void apply(const std::string& bytes) { terminal_.write(bytes); }

    // Works out the expected look from the raw cells on its own, without asking the renderer. A
    // failed assertion leaves only this function, so the caller has to look for fatal failures
    // itself.
    void expect_shows(const TestScreen& screen, bool blink_on) const {
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                const std::size_t at = static_cast<std::size_t>(row * 160 + column * 2);
                const std::uint8_t character = screen.cells[at];
                int attribute = screen.cells[at + 1];
                // Flips the three colour bits of foreground and background but leaves brightness
                // (0x08) and blink (0x80) alone: 0x07 becomes 0x70. It must come before the
                // attribute is split below.
                if (screen.pointer == CellPosition{row, column}) attribute ^= 0x77;
                const VTermScreenCell cell = terminal_.cell(row, column);
                // libvterm reports 0 for a cell with no character, so an erased cell and a written
                // space compare as equal.
                const char32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
                ASSERT_EQ(glyph, cp437_to_unicode(character)) << column << "," << row;
                ASSERT_TRUE(colour_is(cell.bg, (attribute >> 4) & 7)) << column << "," << row;
                int foreground = attribute & 15;
                // In the dark half of the blink the glyph is still sent, drawn in its own
                // background colour.
                if (attribute & 0x80 && !blink_on) foreground = (attribute >> 4) & 7;
                // A blank shows no foreground, so the renderer is free to leave any colour there.
                if (!is_blank_glyph(character)) {
                    ASSERT_TRUE(colour_is(cell.fg, foreground)) << column << "," << row;
                }
            }
        }
    }

  private:
    bool colour_is(const VTermColor& colour, int display_colour) const {
        if (mode_ == ColourMode::kTrueColour) {
            const Rgb& rgb = kPalette[static_cast<std::size_t>(display_colour)];
            // The kind of colour is tested first, because the red, green and blue fields mean
            // something only for an RGB colour.
            return VTERM_COLOR_IS_RGB(&colour) && colour.rgb.red == rgb.red &&
                   colour.rgb.green == rgb.green && colour.rgb.blue == rgb.blue;
        }
        // Display colours have blue in bit 0 and red in bit 2, ANSI colours the reverse, so the
        // two bits swap: 1 becomes 4, and 12 becomes 9.
        const int ansi = (display_colour & 8) | ((display_colour & 1) << 2) | (display_colour & 2) |
                         ((display_colour & 4) >> 2);
        return VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx == ansi;
    }

    ColourMode mode_;
    testing::EmulatedTerminal terminal_;
};
#endif

TEST(RowMoves, ABandMovedUpOrDownIsFoundWhereverItIs) {
    // Covers both directions, the whole screen, bands in the middle, and the smallest band of two
    // rows.
    const struct {
        int top, bottom, lines;
    } cases[] = {{8, 24, 1}, {8, 24, -1}, {0, 24, 5}, {3, 9, -5}, {10, 20, 3}, {0, 1, 1}};
    for (const auto& c : cases) {
        std::mt19937 random(11);
        TestScreen screen;
        fill_random(random, screen);
        Renderer renderer(ColourMode::kSixteen);
        // The first render gives the renderer a known picture; only the second can be expressed as
        // a move of its rows.
        renderer.render(screen.frame(), true);
        scroll_band(random, screen, c.top, c.bottom, c.lines);
        const std::string out = renderer.render(screen.frame(), true);
        const std::string expected = row_move_bytes({c.top, c.bottom, c.lines});
        const std::size_t at = out.find(expected);
        ASSERT_NE(at, std::string::npos) << c.top << "-" << c.bottom;
        // Before it, at most the background the uncovered rows are filled with.
        EXPECT_TRUE(at == 0 || (out.starts_with("\x1b[") && at == out.find('m') + 1))
            << c.top << "-" << c.bottom;
    }
}

// The renderer, the model and the screen live through all 200 frames of a combination, so a cell
// drawn wrongly in one frame stays wrong until something redraws it.
TEST(RowMoves, RowsMovedInsideABandWithChangesOnTopEndInExactlyTheFrame) {
    for (ColourMode mode : kModes) {
        for (bool synchronized : {false, true}) {
            std::mt19937 random(synchronized ? 5 : 3);
            Renderer renderer(mode, synchronized);
            ScreenModel model;
#ifdef GLYPHORA_HAVE_VTERM
            VTermView vterm(mode);
#endif
            TestScreen screen;
            fill_random(random, screen);
            for (int frame = 0; frame < 200; ++frame) {
                const int top = random_below(random, 24);
                // The band has at least two rows and ends at row 24 at the latest: top = 23 leaves
                // only bottom = 24.
                const int bottom = top + 1 + random_below(random, 24 - top);
                // One to five rows either way, which can exceed the height of the band; then no
                // old row survives and the whole band is new.
                const int lines = (1 + random_below(random, 5)) * (random() % 2 ? 1 : -1);
                scroll_band(random, screen, top, bottom, lines);
                for (int change = random_below(random, 30); change > 0; --change)
                    put_random(random, screen, random_below(random, 80), random_below(random, 25));
                // Runs of blanks, as art has them, which may be erased rather than written.
                for (int run = random_below(random, 3); run > 0; --run) {
                    const int row = random_below(random, 25);
                    const int start = random_below(random, 80);
                    // Only 0 to 7, so the shift never sets the blink bit. The foreground changes
                    // from cell to cell but does not show on blanks.
                    const int background = random_below(random, 8) << 4;
                    for (int column = start;
                         column < std::min(80, start + 3 + random_below(random, 40)); ++column)
                        screen.put(column, row, ' ', background | random_below(random, 16));
                }
                screen.pointer.reset();
                if (random() % 2)
                    screen.pointer =
                        CellPosition{random_below(random, 25), random_below(random, 80)};
                screen.cursor.reset();
                if (random() % 5 == 0)
                    screen.cursor =
                        CellPosition{random_below(random, 25), random_below(random, 80)};
                // The blink phase may change between frames, so blinking cells can need redrawing
                // although their bytes are the same.
                const bool blink_on = random() % 2;
                const std::string out = renderer.render(screen.frame(), blink_on);
                model.apply(out);
                EXPECT_TRUE(model.settled()) << "scroll region and update closed after each frame";
                expect_shown(model, screen, blink_on);
#ifdef GLYPHORA_HAVE_VTERM
                vterm.apply(out);
                vterm.expect_shows(screen, blink_on);
#endif
                // Stops at the first wrong frame, since the frames after it would mostly repeat
                // the same failure.
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// What the least a scroll step of the edit window (rows 9-25) can cost: set the region, scroll,
// reset it, then draw the new row as a fresh renderer would draw a single row.
std::size_t scroll_floor(const TestScreen& screen, ColourMode mode, int row, int lines) {
    TestScreen only_row;
    only_row.fill(' ', 0);
    for (int column = 0; column < 80; ++column) {
        const std::size_t at = static_cast<std::size_t>(row * 160 + column * 2);
        only_row.put(column, row, screen.cells[at], screen.cells[at + 1]);
    }
    Renderer fresh(mode);
    TestScreen blank;
    blank.fill(' ', 0);
    // The blank frame is drawn first and its size ignored, so the second render measures the one
    // row and not the first drawing of a whole screen.
    fresh.render(blank.frame(), true);
    return row_move_bytes({8, 24, lines}).size() + fresh.render(only_row.frame(), true).size();
}

TEST(RowMoves, AScrollStepOfAFullRandomPictureCostsLittleMoreThanTheFloor) {
    for (ColourMode mode : kModes) {
        std::mt19937 random(17);
        TestScreen screen;
        fill_random(random, screen);
        Renderer renderer(mode);
        renderer.render(screen.frame(), true);
        std::size_t bytes = 0;
        std::size_t floor = 0;
        for (int step = 0; step < 20; ++step) {
            // Ten steps up, then ten down. Moving up uncovers row 24 and moving down row 8, which
            // is the row handed to scroll_floor.
            const int lines = step < 10 ? 1 : -1;
            scroll_band(random, screen, 8, 24, lines);
            bytes += renderer.render(screen.frame(), true).size();
            floor += scroll_floor(screen, mode, lines > 0 ? 24 : 8, lines);
        }
        // The limit of ten percent holds for the sum of the 20 steps, so one dearer step may be
        // offset by the others.
        EXPECT_LE(static_cast<double>(bytes), 1.1 * static_cast<double>(floor));
        std::printf("scroll step: %zu bytes, floor %zu\n", bytes / 20, floor / 20);
    }
}

TEST(RowMoves, InALargerTerminalTheCellsBesideTheScreenKeepTheTerminalsColours) {
    std::mt19937 random(23);
    TestScreen screen;
    fill_random(random, screen);
    Renderer renderer(ColourMode::kSixteen);
    // Both sides must agree on 100 by 30; the picture itself stays 80 by 25 in the upper left
    // corner.
    renderer.resize(100, 30);
    ScreenModel model(100, 30);
    model.apply(renderer.render(screen.frame(), true));
    // A scroll region spans the full width of the terminal, and new rows come in with the current
    // background. A colour still active at that moment would therefore spill into columns 80 to
    // 99.
    for (int lines : {1, -2, 3}) {
        scroll_band(random, screen, 8, 24, lines);
        const std::string out = renderer.render(screen.frame(), true);
        EXPECT_NE(out.find(row_move_bytes({8, 24, lines})), std::string::npos) << lines;
        model.apply(out);
        expect_shown(model, screen, true);
        for (int row = 0; row < 30; ++row) {
            // Beside the picture only columns 80 and up are checked; the five rows below it are
            // checked in full. A background of -1 is the terminal's default.
            for (int column = row < 25 ? 80 : 0; column < 100; ++column)
                ASSERT_EQ(model.cell(column, row).background, -1) << column << "," << row;
        }
    }
}

TEST(RowMoves, PaintingAndMovingThePointerMoveNoRows) {
    TestScreen screen;
    // Blank rows all look alike, which makes it easy to mistake a painted cell for a moved row.
    screen.fill(' ', 0x0F);
    Renderer renderer(ColourMode::kSixteen);
    renderer.render(screen.frame(), true);
    for (int column = 0; column < 40; ++column) {
        screen.put(column, 10, 219, 0x0F);
        screen.pointer = CellPosition{10, column};
        const std::string out = renderer.render(screen.frame(), true);
        // The letter r ends the sequence that sets the scroll region. The screen holds only blanks
        // and block glyphs, so no cell can put that letter into the output.
        EXPECT_EQ(out.find('r'), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace glyphora
