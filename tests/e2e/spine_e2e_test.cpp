// The built program in a pseudo-terminal: title screen, the empty editor, painting, erasing,
// scrolling, the error page for a missing title image, and the terminal given back on SIGTERM.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp437.h"
#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

// Drives the built program through a pseudo-terminal and compares the screen as the terminal holds
// it, cell by cell, with what the editor should draw. The tests send keys, mouse events or
// signals, then wait for a visible effect before they compare, because the program answers
// asynchronously. The usual effect is the pointer readout in the panel, so a test parks the
// pointer last and reads the cells afterwards. Painting and panel tests run once per colour mode;
// the error page and the signal test run once.
constexpr int kWhite = 15;
constexpr int kBlack = 0;
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;

// Checks that a cell shows `colour` of the display as the session's colour mode renders it.
::testing::AssertionResult shows_colour(const CellColour& shown, int colour, bool truecolor) {
    // In truecolour the exact palette value must match; otherwise the terminal's own colour number
    // must, which ansi_index() derives from the display colour. A cell without an index compares
    // unequal here and so fails.
    if (truecolor ? shown.rgb == kCgaPalette[colour] : shown.index == ansi_index(colour)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "shows rgb " << shown.rgb.red << "," << shown.rgb.green << "," << shown.rgb.blue
           << " index " << (shown.index ? std::to_string(*shown.index) : "none")
           << ", expected display colour " << colour;
}

// Moves the pointer onto a cell of the edit window and waits until the readout shows it: by
// then every input sent before has been handled.
bool park_pointer(TerminalSession& session, int row, int column, int picture_line) {
    session.move_mouse(row, column);
    return session.wait_for_text(6, 62, " X: " + std::to_string(column) + " ") &&
           session.wait_for_text(6, 69, "/ Y: " + std::to_string(picture_line) + " ");
}

// The defaults describe a blank cell, so the layout below sets only cells that show something.
struct PanelCell {
    char32_t glyph = U' ';
    int foreground = kWhite;  // on black
};
using PanelRows = std::array<std::array<PanelCell, 80>, 7>;

// Screen rows 2-8 of the panel of the starting editor, with `readout` at row 6, column 62.
PanelRows panel_below_the_menu(std::string_view readout) {
    // Index 0 is screen row 2 and screen column 1, hence the "row - 2" and "column - 1" in the
    // helpers.
    PanelRows rows{};
    // Places a run of consecutive CP437 codes, both ends included, one per column. The counter is
    // an int because a byte could never pass 255 and the last run would not end. Code 0 is
    // expected as a blank.
    const auto put_codes = [&](int row, int column, int first, int last) {
        for (int code = first; code <= last; ++code, ++column) {
            rows[static_cast<std::size_t>(row - 2)][static_cast<std::size_t>(column - 1)].glyph =
                code == 0 ? U' ' : cp437_to_unicode(static_cast<std::uint8_t>(code));
        }
    };
    // Places one code point per column, so the text must not hold combining or double-width
    // characters.
    const auto put_text = [&](int row, int column, std::u32string_view text) {
        for (const char32_t glyph : text) {
            rows[static_cast<std::size_t>(row - 2)][static_cast<std::size_t>(column++ - 1)].glyph =
                glyph;
        }
    };
    // The colour bar: 16 colours, two columns wide and two rows high. Columns 1 and 2 give colour
    // 0, columns 31 and 32 give (32 - 1) / 2 = 15.
    for (const int row : {2, 3}) {
        for (int column = 1; column <= 32; ++column) {
            rows[static_cast<std::size_t>(row - 2)][static_cast<std::size_t>(column - 1)] = {
                U'█', (column - 1) / 2};
        }
    }
    // 48 codes from column 33 end exactly at column 80.
    put_codes(2, 33, 0, 47);
    // Digits and letters are left out of the table: 58-64 fill columns 33-39, 91-96 fill 40-45 and
    // 123-157 fill 46-80.
    put_codes(3, 33, 58, 64);
    put_codes(3, 40, 91, 96);
    put_codes(3, 46, 123, 157);
    put_text(4, 1, U"┌───┬──┐ ╔═══╦══╗ ╒═══╤══╕ ╓───╥──╖");
    // Codes 176-219 are skipped between these two runs; 158-175 end at column 54 and 220-245 at
    // column 80.
    put_codes(4, 37, 158, 175);
    put_codes(4, 55, 220, 245);
    put_text(5, 1, U"├───┼──┤ ╠═══╬══╣ ╞═══╪══╡ ╟───╫──╢");
    put_codes(5, 37, 246, 255);
    put_text(6, 1, U"│   │  │ ║   ║  ║ │   │  │ ║   ║  ║");
    put_text(7, 1, U"└───┴──┘ ╚═══╩══╝ ╘═══╧══╛ ╙───╨──╜");
    // Twelve glyphs, columns 46-57. The readout starts further right, at column 62, so a
    // comparison up to column 57 does not depend on the pointer.
    for (const int row : {6, 7}) put_text(row, 46, U"░░░▒▒▒▓▓▓███");
    // Widens byte by byte, which is right only for an ASCII readout.
    std::u32string readout_glyphs(readout.begin(), readout.end());
    put_text(6, 62, readout_glyphs);
    put_text(7, 61, U".aCTuaL MoDe:NoRMaL.");
    put_text(8, 1, std::u32string(80, U'─'));
    return rows;
}

// The parameter is the colour mode: true for truecolour, false for 16 colours.
class SpineTest : public ::testing::TestWithParam<bool> {
  protected:
    bool truecolor() const { return GetParam(); }
    // Glyph and colours of a cell; the foreground only where a glyph shows it.
    bool cell_has(const TerminalSession& session, int row, int column, char32_t glyph,
                  int foreground, int background) const {
        // The no-break space, which CP437 has at code 255, is as invisible as a blank, so its
        // foreground is not compared either.
        return session.glyph(row, column) == glyph &&
               (glyph == U' ' || glyph == U'\u00A0' ||
                shows_colour(session.foreground(row, column), foreground, truecolor())) &&
               shows_colour(session.background(row, column), background, truecolor());
    }

    // Built anew for each test and destroyed after the test body, so the session, a local there,
    // ends before its directory goes.
    glyphora::testing::TemporaryDirectory directory;
};

INSTANTIATE_TEST_SUITE_P(ColourModes, SpineTest, ::testing::Values(true, false),
                         [](const auto& mode) { return mode.param ? "TrueColour" : "Ansi16"; });

TEST_P(SpineTest, TitleScreenThenAKeyOpensTheEmptyEditorWithItsPanel) {
    TerminalSession session(glyphora_options(directory.path(), truecolor()));
    ASSERT_TRUE(session.wait_until([&] { return shows_title_screen(session); }))
        << session.screen_dump();
    EXPECT_TRUE(session.alternate_screen());
    bool version_shown = false;
    // The version may stand on any of these rows, so the hits are or-ed together.
    for (int row = 1; row <= 23; ++row)
        version_shown |= session.row_text(row).find("VERSiON 1.1") != std::string::npos;
    EXPECT_TRUE(version_shown) << "the title image\n" << session.screen_dump();

    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    ASSERT_TRUE(park_pointer(session, kFirstEditRow, 1, 1)) << session.screen_dump();
    ASSERT_TRUE(park_pointer(session, 20, 60, 12)) << session.screen_dump();  // out of the way

    EXPECT_EQ(session.text(1, 1, 80), std::string(kMenuBar) + std::string(17, ' '));
    for (int column = 1; column <= 80; ++column) {
        // The cell's own glyph is passed in, so only the colours are tested here; the line above
        // has compared the text.
        EXPECT_TRUE(cell_has(session, 1, column, session.glyph(1, column), kDarkGrey, kLightGrey))
            << "menu bar column " << column;
    }
    // Rows 2-8 as the panel's layout has them, glyph and colour of every cell.
    const auto expected = panel_below_the_menu(" X: 60 / Y: 12 ");
    for (int row = 2; row <= 8; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const PanelCell& cell =
                expected[static_cast<std::size_t>(row - 2)][static_cast<std::size_t>(column - 1)];
            EXPECT_TRUE(cell_has(session, row, column, cell.glyph, cell.foreground, kBlack))
                << "row " << row << " column " << column << " shows U+" << std::hex
                << static_cast<std::uint32_t>(session.glyph(row, column));
        }
    }
    for (int row = kFirstEditRow; row <= 25; ++row) EXPECT_EQ(session.row_text(row), "");
    EXPECT_TRUE(cell_has(session, 12, 5, U' ', kWhite, kBlack)) << "blank fill on black";
    // The blank cell's background 0 becomes 0 XOR 7 = 7, light grey.
    EXPECT_TRUE(shows_colour(session.background(20, 60), kLightGrey, truecolor()))
        << "the pointer shows its cell in the attribute XOR 0x77";
}

TEST_P(SpineTest, LeftDragPaintsRightButtonErases) {
    TerminalSession session(glyphora_options(directory.path(), truecolor()));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();

    // The pointer must be on the cell before the button goes down, as the press carries no
    // position of its own.
    session.move_mouse(10, 5);
    session.press_button(terminal_button::kLeft);
    for (int column = 6; column <= 10; ++column) session.move_mouse(10, column);
    session.move_mouse(11, 10);
    session.release_button(terminal_button::kLeft);
    // The button is already up, so this move must leave no trail.
    ASSERT_TRUE(park_pointer(session, 20, 60, 12)) << session.screen_dump();
    // Four blanks, then columns 5-10: the pressed cell and the five the drag crossed.
    EXPECT_EQ(session.row_text(10), "    ██████");
    EXPECT_EQ(session.row_text(11), "         █");
    for (const int column : {5, 6, 7, 8, 9, 10}) {
        EXPECT_TRUE(cell_has(session, 10, column, U'█', kWhite, kBlack)) << column;
    }

    session.click(10, 7, terminal_button::kRight);
    session.move_mouse(20, 60);
    // park_pointer() would not do here: the readout showed this very position before the click, so
    // it could succeed on the old screen. The erased cell itself is awaited.
    ASSERT_TRUE(session.wait_until([&] {
        return session.row_text(10) == "    ██ ███" &&
               cell_has(session, 10, 7, U' ', kBlack, kBlack);
    })) << session.screen_dump();
    for (int row = kFirstEditRow; row <= 25; ++row) {
        if (row != 10 && row != 11) {
            EXPECT_EQ(session.row_text(row), "") << "row " << row;
        }
    }
}

TEST_P(SpineTest, PageKeysMoveThePictureUnderTheWindow) {
    TerminalSession session(glyphora_options(directory.path(), truecolor()));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    session.click(10, 3, terminal_button::kLeft);  // picture line 2
    session.click(25, 4, terminal_button::kLeft);  // picture line 17, the window's last
    // Column 60 here, then 61 and 62 after the page keys, so that no wait can be met by an older
    // readout.
    ASSERT_TRUE(park_pointer(session, 18, 60, 10)) << session.screen_dump();
    EXPECT_EQ(session.row_text(10), "  █");
    EXPECT_EQ(session.row_text(25), "   █");

    session.press_key(VTERM_KEY_PAGEDOWN);
    ASSERT_TRUE(park_pointer(session, 18, 61, 11)) << session.screen_dump();
    EXPECT_EQ(session.row_text(9), "  █");
    EXPECT_EQ(session.row_text(10), "");
    EXPECT_EQ(session.row_text(24), "   █");
    EXPECT_EQ(session.row_text(25), "");
    EXPECT_TRUE(cell_has(session, 9, 3, U'█', kWhite, kBlack));

    session.press_key(VTERM_KEY_PAGEUP);
    session.press_key(VTERM_KEY_PAGEUP);  // at the picture's start: no further
    ASSERT_TRUE(park_pointer(session, 18, 62, 10)) << session.screen_dump();
    EXPECT_EQ(session.row_text(9), "");
    EXPECT_EQ(session.row_text(10), "  █");
    EXPECT_EQ(session.row_text(25), "   █");
}

// Bytes no terminal should send, or sends only when something is broken: each kind must be
// consumed without a crash, a hang or a raw byte on the screen.
constexpr std::string_view kGarbage[] = {
    "\xff\xfe\x80\xbf",                          // no UTF-8 at all
    "\xc0\xaf\xe0\x80\xaf\xed\xa0\x80",          // overlong and surrogate encodings
    "\xe2\x94",                                  // a character cut short
    "\x1b[<35;4294967296;99999999999999M",       // motion far beyond the screen
    "\x1b[<0;99999;99999M\x1b[<0;99999;99999m",  // a click there: presses nothing
    "\x1b[M\xff\xff\xff",                        // X10 report at its largest
    "\x1b[<0;;M\x1b[<;1;1M\x1b[<1;2;3;4;5M",     // SGR reports with fields missing or extra
    "\x1b[1;",                                   // cut off, then the next sequence starts
    "\x1b[?1$p\x1b[>0;1c\x1b[6n",                // replies and queries that are no keys
    "\x1bO",                                     // SS3 with nothing after it
    "\x1b",                                      // a lone Escape
};

TEST_P(SpineTest, TerminalGarbageIsConsumedAndTheEditorPaintsOn) {
    TerminalSession session(glyphora_options(directory.path(), truecolor()));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    ASSERT_TRUE(park_pointer(session, 20, 60, 12)) << session.screen_dump();
    std::vector<std::string> panel;
    // Row 6 stops at column 57 because the garbage moves the pointer and with it the readout.
    for (int row = 1; row <= 8; ++row) panel.push_back(session.text(row, 1, row == 6 ? 57 : 80));
    // Marks where the output caused by the garbage begins, for the search at the end.
    const std::size_t output_before = session.output().size();

    for (const std::string_view bytes : kGarbage) {
        session.write_raw(bytes);
        session.pump(std::chrono::milliseconds(50));  // let a timeout pass between them
    }
    // A parameter of 5000 digits and then 5000 empty parameters, to test sequences longer than any
    // real one.
    session.write_raw("\x1b[" + std::string(5000, '9') + "~");  // overlong
    session.write_raw("\x1b[" + std::string(5000, ';') + "A");

    // The pointer was driven to the last cell; the click beyond the screen painted nothing.
    ASSERT_TRUE(session.wait_for_text(6, 62, " X: 80 ")) << session.screen_dump();
    ASSERT_TRUE(session.wait_for_text(6, 69, "/ Y: 17 ")) << session.screen_dump();
    session.click(12, 20, terminal_button::kLeft);
    ASSERT_TRUE(park_pointer(session, 20, 60, 12)) << session.screen_dump();
    EXPECT_TRUE(session.running());
    EXPECT_TRUE(cell_has(session, 12, 20, U'█', kWhite, kBlack));
    for (int row = kFirstEditRow; row <= 25; ++row) {
        // The later click at column 20 leaves 19 blanks and one block; other edit rows must be
        // empty, or the garbage painted something.
        const std::string expected = row == 12 ? std::string(19, ' ') + "█" : "";
        EXPECT_EQ(session.row_text(row), expected) << "row " << row;
    }
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(session.text(row, 1, row == 6 ? 57 : 80),
                  panel[static_cast<std::size_t>(row - 1)])
            << "row " << row;
    }
    const std::string_view written = std::string_view(session.output()).substr(output_before);
    // These bytes occur in no valid UTF-8, so one in the output was passed through. Others in the
    // garbage prove nothing: "\xe2\x94" also begins the panel's line glyphs.
    for (const char byte : {'\xff', '\xfe', '\xc0'}) {
        EXPECT_EQ(written.find(byte), std::string_view::npos) << "a raw byte reached the screen";
    }
}

class SpineSessionTest : public ::testing::Test {
  protected:
    glyphora::testing::TemporaryDirectory directory;
};

TEST_F(SpineSessionTest, MissingTitleImageShowsTheErrorPageAndARightClickRestarts) {
    // Separate from the working directory, so only the program's own location lacks the image.
    glyphora::testing::TemporaryDirectory program_directory;  // a copy without its title image
    SessionOptions options = glyphora_options(directory.path());
    const auto program = program_directory.path() / "glyphora";
    // The original path must be read before the next line replaces it with the copy's.
    std::filesystem::copy_file(options.program, program);
    options.program = program;
    TerminalSession session(std::move(options));

    ASSERT_TRUE(session.wait_for_text(7, 1, "The error-code is: 53 ")) << session.screen_dump();
    EXPECT_EQ(session.row_text(2), "Some secondz ago, there crashed sumthing in ya system...");
    EXPECT_EQ(session.row_text(9), "PRESS THE RIGHT MOUSE-BUTTON TO RESTART");
    EXPECT_EQ(session.row_text(11), "aND rEMEMBER: gLYPHORa pRo nEEDz gLYpHRa.oVl !");
    // The page's text can arrive before mouse reporting is on, and a click sent too early would
    // not be reported.
    ASSERT_TRUE(session.wait_until([&] { return session.mouse_mode() == VTERM_PROP_MOUSE_MOVE; }));

    session.click(15, 40, terminal_button::kRight);
    // The restart is expected to end in the editor without a further key.
    ASSERT_TRUE(session.wait_until([&] { return shows_editor(session); })) << session.screen_dump();
    EXPECT_TRUE(session.running());
}

TEST_F(SpineSessionTest, SigtermGivesTheTerminalBack) {
    TerminalSession session(glyphora_options(directory.path()));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    // These three checks show that the terminal really was changed; without them the checks after
    // the signal could pass on a program that never touched it.
    EXPECT_TRUE(session.alternate_screen());
    EXPECT_FALSE(session.cursor_visible());
    EXPECT_EQ(session.terminal_modes().c_lflag & (ICANON | ECHO), 0u) << "raw mode";

    session.send_signal(SIGTERM);
    ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
    // The program must die by the signal itself, not exit with a code, so that its parent sees the
    // true cause.
    ASSERT_TRUE(WIFSIGNALED(*session.wait_status())) << *session.wait_status();
    EXPECT_EQ(WTERMSIG(*session.wait_status()), SIGTERM);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_TRUE(session.cursor_visible());
    EXPECT_EQ(session.mouse_mode(), VTERM_PROP_MOUSE_NONE);
    EXPECT_GT(session.output().rfind("\033[?1049l"), session.output().rfind("\033[?1049h"));
    // Line input and echo must both be back, or the user's shell would be left in raw mode.
    EXPECT_EQ(session.terminal_modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
}

}  // namespace
}  // namespace glyphora::e2e
