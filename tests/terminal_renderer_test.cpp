/*
 * Renders screens of characters and attributes to terminal escape sequences and checks the result
 * in two ways. ScreenModel takes the output as a terminal would, and expect_shown() compares it
 * with the TestScreen the frame came from; other checks fix the exact bytes or their number. A
 * Renderer remembers what it has sent, so each output is a difference from the frame before.
 * Outputs must therefore reach a model in order and without gaps, and in several tests a step
 * depends on the steps before it.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

#include "core/console.h"
#include "core/cp437.h"
#include "platform/terminal/renderer.h"
#include "terminal_screen_model.h"
#include "terminal_test_screen.h"

namespace glyphora {
namespace {

using testing::expect_shown;
using testing::ScreenModel;
using testing::TestScreen;

TEST(Renderer, FramesOfRandomChangesAreShownExactly) {
    for (ColourMode mode : {ColourMode::kSixteen, ColourMode::kPalette, ColourMode::kTrueColour}) {
        std::mt19937 random(7);
        Renderer renderer(mode);
        ScreenModel model;
        TestScreen screen;
        for (int frame = 0; frame < 300; ++frame) {
            // Every tenth frame makes 2000 random changes, as many as the screen has cells (80 by
            // 25), and the others fewer than 40. That exercises both large redraws and small
            // updates.
            const int changes = frame % 10 == 0 ? 2000 : static_cast<int>(random() % 40);
            for (int i = 0; i < changes; ++i) {
                const auto column = static_cast<int>(random() % 80);
                const auto row = static_cast<int>(random() % 25);
                screen.put(column, row, static_cast<int>(random() % 256),
                           static_cast<int>(random() % 256));
            }
            // CellPosition takes the row first, while put() takes the column first.
            screen.pointer.reset();
            if (random() % 3)
                screen.pointer =
                    CellPosition{static_cast<int>(random() % 25), static_cast<int>(random() % 80)};
            screen.cursor.reset();
            if (random() % 4 == 0)
                screen.cursor =
                    CellPosition{static_cast<int>(random() % 25), static_cast<int>(random() % 80)};
            // After invalidate() the renderer can no longer count on what the terminal shows.
            // Doing this on frames 0, 37, 74 and so on mixes full redraws with differences on one
            // model.
            if (frame % 37 == 0) renderer.invalidate();
            const bool blink_on = random() % 2;
            model.apply(renderer.render(screen.frame(), blink_on));
            expect_shown(model, screen, blink_on);
            // A fatal failure inside expect_shown() leaves only that function, so the loop has to
            // stop itself. The leading `::` is needed because plain `testing` is glyphora's own
            // namespace here.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(Renderer, EveryByteIsShownAsItsGlyphNeverRaw) {
    TestScreen screen;
    // Bytes fill the rows in order: 27 lands at column 27 of row 0, 127 at column 47 of row 1, and
    // 255 at column 15 of row 3.
    for (int byte = 0; byte < 256; ++byte) screen.put(byte % 80, byte / 80, byte, 0x07);
    // Text that would clear the screen, set a title and change the colour if it were sent as it
    // stands. It must show as glyphs, with ESC as the left arrow. The literal is split so that
    // `31` is not read as part of the hex escape.
    screen.write(0, 10,
                 "\x1b[2J\x1b]0;x\x07\x9b"
                 "31m",
                 0x07);
    Renderer renderer(ColourMode::kSixteen);
    ScreenModel model;
    model.apply(renderer.render(screen.frame(), true));
    expect_shown(model, screen, true);
    EXPECT_EQ(model.cell(0, 0).glyph, U' ');
    EXPECT_EQ(model.cell(1, 0).glyph, U'☺');
    EXPECT_EQ(model.cell(27, 0).glyph, U'←');
    EXPECT_EQ(model.cell(127 % 80, 1).glyph, U'⌂');
    EXPECT_EQ(model.cell(255 % 80, 3).glyph, U'\u00a0');
    EXPECT_EQ(model.row_text(10).substr(0, 4), U"←[2J");
}

TEST(Renderer, WritesOnlyWhatChanged) {
    TestScreen screen;
    Renderer renderer(ColourMode::kSixteen);
    // Draws the first frame so that later outputs hold only differences.
    renderer.render(screen.frame(), true);
    EXPECT_EQ(renderer.render(screen.frame(), true), "") << "nothing changed";

    // The rows run in order on one renderer, so cursor and colours carry over. After the blocks in
    // columns 10 and 11 the cursor is at 12, and `a` at 14 takes two blanks, shorter than the four
    // bytes of `\x1b[2C`. That leaves it at 15, so going back to 14 is one `\b`. In the last row
    // five blanks lie between 13 and 18, and there the four-byte hop wins. Attribute 0x6C is
    // bright red (91) on brown (43).
    const struct {
        const char* name;
        std::vector<std::array<int, 4>> cells;  // column, row, character, attribute
        std::string expected;
    } cases[] = {
        {"two neighbours in one colour",
         {{10, 4, 219, 0x0F}, {11, 4, 219, 0x0F}},
         "\x1b[5;11H\x1b[97m\xe2\x96\x88\xe2\x96\x88"},
        {"same colour again: no SGR, the blanks between written over rather than hopped",
         {{14, 4, 'a', 0x0F}},
         "  a"},
        {"background only", {{14, 4, ' ', 0x10}}, "\b\x1b[44m "},
        {"display blue is ANSI blue, red is red",
         {{0, 0, 'b', 0x01}, {1, 0, 'r', 0x04}},
         "\x1b[H\x1b[34;40mb\x1b[31mr"},
        {"bright colours", {{0, 24, 'x', 0x6C}}, "\x1b[25H\x1b[91;43mx"},
        {"jump to the start of the row below", {{0, 1, 'y', 0x6C}}, "\x1b[2Hy"},
        {"blanks of another background between are hopped", {{6, 1, 'z', 0x6C}}, "\x1b[5Cz"},
        {"a hop shorter than the blanks it passes",
         {{12, 1, 'w', 0x00}, {18, 1, 'v', 0x07}},
         "\x1b[5C\x1b[30;40mw\x1b[5C\x1b[37mv"},
    };
    for (const auto& c : cases) {
        for (const auto& [column, row, character, attribute] : c.cells)
            screen.put(column, row, character, attribute);
        EXPECT_EQ(renderer.render(screen.frame(), true), c.expected) << c.name;
    }
}

TEST(Renderer, BlanksSideBySideAreErasedRatherThanWritten) {
    const struct {
        const char* name;
        int column, length;
        // `\x1b[K` is three bytes, so at the end of a row it beats four blanks but not three.
        // Inside a row the count has to be sent as well, as in `\x1b[30X`.
        std::string_view erase;  // the erase sent, none where the blanks are written
    } cases[] = {
        {"a long run inside the row", 20, 30, "\x1b[30X"},
        {"a run to the end of the row", 70, 10, "\x1b[K"},
        {"a short run to the end of the row", 76, 4, "\x1b[K"},
        {"a short run inside the row: written", 20, 6, ""},
        {"three at the end: written", 77, 3, ""},
    };
    for (const auto& c : cases) {
        TestScreen screen;
        // Dots everywhere make each blank a real change; blanks over blanks of the same attribute
        // would send nothing.
        screen.fill('.', 0x07);
        Renderer renderer(ColourMode::kSixteen);
        ScreenModel model;
        model.apply(renderer.render(screen.frame(), true));
        for (int column = c.column; column < c.column + c.length; ++column)
            screen.put(column, 5, ' ', 0x20);
        screen.put(10, 5, 'x', 0x07);
        const std::string out = renderer.render(screen.frame(), true);
        if (c.erase.empty()) {
            // The only letter drawn is a lower-case `x`, so a capital X or K in the output can
            // come only from an erase.
            EXPECT_EQ(out.find_first_of("XK"), std::string::npos) << c.name << ": " << out;
        } else {
            EXPECT_NE(out.find(c.erase), std::string::npos) << c.name << ": " << out;
        }
        model.apply(out);
        expect_shown(model, screen, true);
    }
}

TEST(Renderer, TrueColourUsesTheExactPalette) {
    TestScreen screen;
    Renderer renderer(ColourMode::kTrueColour);
    renderer.render(screen.frame(), true);
    // The low four bits are the foreground, 6 for brown (170;85;0), and the next three the
    // background, 1 for blue (0;0;170).
    screen.put(0, 0, 'x', 0x16);  // brown on blue
    EXPECT_EQ(renderer.render(screen.frame(), true), "\x1b[H\x1b[38;2;170;85;0;48;2;0;0;170mx");
    EXPECT_EQ(colour_mode_from("truecolor"), ColourMode::kTrueColour);
    EXPECT_EQ(colour_mode_from("24bit"), ColourMode::kTrueColour);
    // Any other word, like a null pointer in the next check, falls back to sixteen colours.
    EXPECT_EQ(colour_mode_from("yes"), ColourMode::kSixteen);
    EXPECT_EQ(colour_mode_from(nullptr), ColourMode::kSixteen);
}

TEST(Renderer, BlinkingCellsShowTheirForegroundOnlyInTheOnPhase) {
    TestScreen screen;
    Renderer renderer(ColourMode::kSixteen);
    ScreenModel model;
    // 0xCF has the blink bit 0x80 set, but a blank has no visible foreground to hide, so
    // blinking() stays false and no phase change needs a redraw.
    screen.put(3, 3, ' ', 0xCF);  // a blinking blank does not blink
    model.apply(renderer.render(screen.frame(), true));
    EXPECT_FALSE(renderer.blinking());
    // 0x9E is blink, background 1 and foreground 14. In the off phase the foreground takes the
    // background's colour, 1; the glyph stays an A in both phases.
    screen.put(5, 5, 'A', 0x9E);
    for (bool on : {true, false, true}) {
        model.apply(renderer.render(screen.frame(), on));
        EXPECT_TRUE(renderer.blinking());
        EXPECT_EQ(model.cell(5, 5).foreground, on ? 14 : 1);
        EXPECT_EQ(model.cell(5, 5).glyph, U'A');
    }
}

TEST(Renderer, ThePointerShowsItsCellWithTheAttributeFlipped) {
    TestScreen screen;
    screen.put(7, 9, 219, 0x1F);
    screen.pointer = CellPosition{9, 7};
    Renderer renderer(ColourMode::kSixteen);
    ScreenModel model;
    model.apply(renderer.render(screen.frame(), true));
    // The flip is an exclusive or with 0x77: 0x1F becomes 0x68, so foreground 8 on background 6.
    // The plain 0x07 beside it becomes 0x70.
    EXPECT_EQ(model.cell(7, 9).foreground, 0x08);
    EXPECT_EQ(model.cell(7, 9).background, 0x06);
    // Moving the pointer has to redraw two cells: the old one in its own attribute and the new one
    // flipped, though neither changed in display memory.
    screen.pointer = CellPosition{9, 8};
    model.apply(renderer.render(screen.frame(), true));
    EXPECT_EQ(model.cell(7, 9).foreground, 0x0F);
    EXPECT_EQ(model.cell(7, 9).background, 0x01);
    EXPECT_EQ(model.cell(8, 9).background, 0x07);
    // A row is 160 bytes and a cell two, the character and then its attribute, so this is the
    // attribute of column 8 in row 9.
    EXPECT_EQ(screen.cells[9 * 160 + 8 * 2 + 1], 0x07) << "display memory untouched";
}

TEST(Renderer, ShowsTheConsoleCursorOnlyWhileItIsVisible) {
    TestScreen screen;
    Renderer renderer(ColourMode::kSixteen);
    const std::string first = renderer.render(screen.frame(), true);
    EXPECT_NE(first.find("\x1b[?25l"), std::string::npos);
    screen.cursor = CellPosition{23, 4};
    // Row 23, column 4 is `24;5` counted from 1. The blank there is written again in its own
    // foreground (37), `\b` steps back onto it, and only then is the cursor shown. The same frame
    // once more sends nothing.
    EXPECT_EQ(renderer.render(screen.frame(), true), "\x1b[24;5H\x1b[37m \b\x1b[?25h");
    EXPECT_EQ(renderer.render(screen.frame(), true), "");
    screen.cursor.reset();
    EXPECT_EQ(renderer.render(screen.frame(), true), "\x1b[?25l");
}

// Terminals draw the cursor in the colour of the cell under it: a blank there must carry its
// own foreground, not whatever colour the terminal had last, or the cursor can vanish.
TEST(Renderer, TheBlankUnderTheCursorCarriesItsOwnForeground) {
    TestScreen screen;
    screen.fill(' ', 0x0F);
    // The black block leaves the terminal's foreground black, and a blank after it shows no
    // foreground, so the renderer need not change the colour for it. That is what the first check
    // on column 10 relies on.
    screen.put(9, 12, 219, 0x00);  // drawn just before the blank behind it
    Renderer renderer(ColourMode::kSixteen);
    ScreenModel model;
    model.apply(renderer.render(screen.frame(), true));
    EXPECT_NE(model.cell(10, 12).foreground, 0x0F) << "a blank away from the cursor: any colour";
    // Nothing in display memory changes here. The cursor's arrival alone must cause the blank to
    // be written again, now with foreground 0x0F.
    screen.cursor = CellPosition{12, 10};
    model.apply(renderer.render(screen.frame(), true));
    EXPECT_EQ(model.cell(10, 12).foreground, 0x0F);
    expect_shown(model, screen, true);
    screen.cursor = CellPosition{12, 11};
    // Character 0 shows as a blank too and must get the same care.
    screen.put(11, 12, 0, 0x1E);
    model.apply(renderer.render(screen.frame(), true));
    EXPECT_EQ(model.cell(11, 12).foreground, 0x0E);
    expect_shown(model, screen, true);

    // Inside a run of blanks that is erased, and at the end of one (enough of them to be
    // drawn row by row).
    for (const int column : {40, 79}) {
        // Column 40 lies inside the run of blanks from 20 to 79, and 79 is its last cell. An erase
        // would cover both without giving the cell under the cursor its foreground. The two passes
        // use different backgrounds (0x2B, then 0x3B) so that the second changes every cell again,
        // while the foreground to be found stays 0x0B.
        screen.write(5, 12, "x", 0x0C);
        for (int row = 12; row < 14; ++row)
            for (int blank = 20; blank < 80; ++blank)
                screen.put(blank, row, ' ', column == 40 ? 0x2B : 0x3B);
        screen.cursor = CellPosition{12, column};
        model.apply(renderer.render(screen.frame(), true));
        EXPECT_EQ(model.cell(column, 12).foreground, 0x0B) << column;
        expect_shown(model, screen, true);
    }
}

// A page, a dialog over most of the screen, the title screen giving way to the editor: the
// terminal clears to the most common blank colour and only the rest is drawn.
TEST(Renderer, AFrameThatChangesMostOfTheScreenStartsFromAClearedOne) {
    TestScreen screen;
    // Solid blocks in every cell, so the first blank page changes the whole screen.
    screen.fill(219, 0x4E);
    Renderer renderer(ColourMode::kSixteen);
    ScreenModel model;
    model.apply(renderer.render(screen.frame(), true));
    const struct {
        const char* name;
        int blank_attribute;
        std::string_view clear;
    } cases[] = {{"blue page", 0x1F, "\x1b[44m\x1b[2J"},
                 {"black page, the pen already black", 0x07, "\x1b[2J"}};
    // The first page needs `\x1b[44m` because a clear fills with the current background. Its
    // words, drawn last in 0x0E, leave the background black, so the second page can clear without
    // setting a colour.
    for (const auto& c : cases) {
        screen.fill(' ', c.blank_attribute);
        screen.write(10, 3, "A FEW WORDS ON A PAGE", 0x0E);
        const std::string out = renderer.render(screen.frame(), true);
        EXPECT_EQ(out.substr(0, c.clear.size()), c.clear) << c.name;
        // The 21 characters of text, a cursor move and a few colour changes fit in 60 bytes;
        // drawing the nearly 2000 blanks would not.
        EXPECT_LT(out.size(), 60u) << c.name << ": the blanks are not drawn";
        model.apply(out);
        expect_shown(model, screen, true);
    }
    screen.write(10, 4, "A LINE MORE", 0x0E);
    EXPECT_EQ(renderer.render(screen.frame(), true).find("\x1b[2J"), std::string::npos)
        << "a small change clears nothing";
}

// Art whose colours alternate along its rows (a shaded figure over a blank field) is redrawn a
// colour at a time, the cursor going back and forth in a row: every cell must still land.
TEST(Renderer, ARedrawOfRowsOfAlternatingColoursIsShownExactly) {
    for (ColourMode mode : {ColourMode::kSixteen, ColourMode::kPalette, ColourMode::kTrueColour}) {
        std::mt19937 random(11);
        TestScreen screen;
        screen.fill(' ', 0x00);
        for (int row = 0; row < 25; ++row) {
            for (int column = 2; column < 78; ++column) {
                // The shape changes every three columns and shifts by one each row: in row 0,
                // column 2 gets shape 0 (a full block) and column 3 shape 1 (a half block).
                // Neighbouring runs thus differ in colour.
                const int shape = (column / 3 + row) % 4;
                const int glyphs[] = {219, 220, ' ', 178};
                const int attributes[] = {0x03, 0x3F, 0x30, 0x0F};
                // About one cell in five stays a black blank, which breaks the runs at irregular
                // places.
                if (random() % 5) screen.put(column, row, glyphs[shape], attributes[shape]);
            }
        }
        screen.cursor = CellPosition{12, 40};
        Renderer renderer(mode);
        ScreenModel model;
        model.apply(renderer.render(screen.frame(), true));
        expect_shown(model, screen, true);
        // The second redraw goes over a terminal that already shows the picture, so drawing out of
        // order must not damage cells that were right.
        renderer.invalidate();
        model.apply(renderer.render(screen.frame(), true));
        expect_shown(model, screen, true);
    }
}

// A synchronized update costs 16 bytes: it is worth them where the terminal could show a frame
// half done, never around a cell or two.
TEST(Renderer, OnlyFramesThatMoveRowsClearOrAreLargeAreSynchronizedUpdates) {
    constexpr std::string_view kBegin = "\x1b[?2026h";
    constexpr std::string_view kEnd = "\x1b[?2026l";
    TestScreen screen;
    screen.fill(' ', 0x07);
    Renderer renderer(ColourMode::kTrueColour, true);
    ScreenModel model;
    const struct {
        const char* name;
        // The changes work on the one `screen` by reference and run in table order, so each row
        // starts from the picture the row before left.
        std::function<void()> change;
        bool wrapped;
    } cases[] = {
        {"the first frame", [] {}, true},
        {"a painted cell and the pointer beside it",
         [&] {
             screen.put(10, 12, 219, 0x4E);
             screen.pointer = CellPosition{12, 11};
         },
         false},
        {"a word typed", [&] { screen.write(3, 4, "HELLO", 0x1F); }, false},
        {"cells all over the screen, more than one write",
         [&] {
             // 13 rows with 20 cells each, 260 scattered cells, none next to another. The mask
             // 0x7F keeps the blink bit out of the attributes.
             for (int row = 0; row < 25; row += 2)
                 for (int column = row % 4; column < 80; column += 4)
                     screen.put(column, row, 'A' + row, (row * 16 + column) & 0x7F);
         },
         true},
        {"rows scrolled up",
         [&] {
             // Rows 9 to 24 move up by one. The ranges overlap, which std::copy allows because the
             // destination begins before the source.
             std::copy(screen.cells.begin() + 9 * 160, screen.cells.end(),
                       screen.cells.begin() + 8 * 160);
             for (int column = 0; column < 80; ++column) screen.put(column, 24, 'x', 0x2A);
         },
         true},
        {"most of the screen new", [&] { screen.fill(178, 0x5C); }, true},
    };
    for (const auto& c : cases) {
        c.change();
        const std::string out = renderer.render(screen.frame(), true);
        ASSERT_FALSE(out.empty()) << c.name;
        // The markers must be the very first and last bytes, so that no part of the frame is shown
        // outside the update.
        EXPECT_EQ(out.starts_with(kBegin) && out.ends_with(kEnd), c.wrapped) << c.name;
        // In a wrapped frame the search starts at 1 to skip the opening marker; in the others no
        // marker may occur at all.
        EXPECT_EQ(out.find(kBegin, c.wrapped ? 1 : 0), std::string::npos) << c.name;
        model.apply(out);
        expect_shown(model, screen, true);
    }
}

TEST(Renderer, ASmallTerminalShowsARequestUntilItGrows) {
    TestScreen screen;
    screen.write(0, 0, "PICTURE", 0x0E);
    Renderer renderer(ColourMode::kSixteen);
    // The screen needs 80 by 25 cells, so this terminal is too small in both directions.
    renderer.resize(60, 20);
    ScreenModel small(60, 20);
    small.apply(renderer.render(screen.frame(), true));
    EXPECT_EQ(small.row_text(0).substr(0, 12), U"Please make ");
    EXPECT_FALSE(small.cursor_visible());
    // The request counts as already shown, so an unchanged frame does not repeat it.
    EXPECT_EQ(renderer.render(screen.frame(), true), "") << "asked once";
    renderer.resize(100, 30);
    ScreenModel large(100, 30);
    const std::string out = renderer.render(screen.frame(), true);
    // The reset comes before the clear so that the colours of the request do not fill the enlarged
    // screen. The model is new as well, and everything in it must come from this one output.
    EXPECT_NE(out.find("\x1b[0m\x1b[2J"), std::string::npos) << "the rest in its own colours";
    large.apply(out);
    EXPECT_EQ(large.row_text(0).substr(0, 8), U"PICTURE ");
    EXPECT_EQ(large.cell(0, 0).foreground, 14);
}

// Bytes per painted cell while dragging: each frame paints the cell under the pointer, moves
// the pointer there and updates the X/Y readout in the panel.
double drag_bytes_per_cell(ColourMode mode, int column_step, int row_step) {
    TestScreen screen;
    screen.fill(' ', 0x0F);
    Renderer renderer(mode);
    int column = 40;
    int row = 9;
    screen.pointer = CellPosition{row, column};
    const auto readout = [&] {
        // X counts from 1 and Y from row 8, so the start at column 40, row 9 reads X:41 and Y:2.
        screen.write(61, 5, " X:" + number_text(column + 1), 0x0F);
        screen.write(68, 5, "/ Y:" + number_text(row - 7), 0x0F);
    };
    readout();
    // The first full frame is not counted; only what the drag sends is.
    renderer.render(screen.frame(), true);
    std::size_t bytes = 0;
    // 14 steps stay on the screen in every direction tested: the row ends at 23 at most and the
    // column between 26 and 54, short of the readout at 61.
    const int cells = 14;
    for (int i = 0; i < cells; ++i) {
        column += column_step;
        row += row_step;
        // Painting and moving the pointer share one frame. The cell painted in the step before
        // must also be redrawn, as the pointer has just left it.
        screen.put(column, row, 219, 0x0F);
        screen.pointer = CellPosition{row, column};
        readout();
        const std::string out = renderer.render(screen.frame(), true);
        // With SHOW_DRAG set in the environment each frame's bytes are printed, control bytes in
        // octal, so ESC appears as \33.
        if (std::getenv("SHOW_DRAG")) {
            for (unsigned char c : out) std::printf(c < 32 ? "\\%o" : "%c", c);
            std::printf("\n");
        }
        bytes += out.size();
    }
    return static_cast<double>(bytes) / cells;
}

TEST(Renderer, APaintingDragStaysWithinItsByteBudget) {
    // Right, down, down-right and down-left. They differ in cost because moving to the next cell
    // takes other sequences in each direction.
    for (auto [columns, rows] :
         {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{-1, 1}}) {
        const double sixteen = drag_bytes_per_cell(ColourMode::kSixteen, columns, rows);
        const double true_colour = drag_bytes_per_cell(ColourMode::kTrueColour, columns, rows);
        // The limits are averages over the whole drag, so a single step may cost more. 24-bit
        // colour gets twice the room because its colour sequences are longer.
        EXPECT_LE(sixteen, 36.0) << columns << "," << rows;
        EXPECT_LE(true_colour, 72.0) << columns << "," << rows;
        std::printf("drag %d,%d: %.1f bytes per cell (16 colours), %.1f (24-bit)\n", columns, rows,
                    sixteen, true_colour);
    }
}

}  // namespace
}  // namespace glyphora
