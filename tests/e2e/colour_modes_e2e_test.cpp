// The colour modes on a terminal: each forced mode pages a painted picture correctly, the
// palette is set on the way in and given back on every way out, and the start-up questions
// answered, left unanswered or garbled never turn into keys.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "core/cp437.h"
#include "core/screen_image_codec.h"
#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "platform/terminal/palette_sequences.h"
#include "platform/terminal/terminal_replies.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

// Screen rows, counted from 1: where the pointer's position is shown, how many rows the picture
// window has, and the row in that window where the pointer is parked.
constexpr int kReadoutRow = 6;
constexpr int kWindowRows = 17;
constexpr int kPointerRow = 18;

// Clears the environment settings first, so the forced mode is the only one the program is given.
SessionOptions forced(const std::filesystem::path& directory, const char* mode) {
    SessionOptions options = glyphora_options(directory, false);
    options.environment.clear();
    options.environment.emplace_back("GLYPHORA_COLOURS", mode);
    return options;
}

// Also serves as the point of waiting: once the readout shows the new position, the program has
// dealt with the input sent before it. The space after each number matters, since without it a
// wait for 6 would be content with 60.
bool park_pointer(TerminalSession& session, int column, int picture_line) {
    session.move_mouse(kPointerRow, column);
    return session.wait_for_text(kReadoutRow, 62, " X: " + std::to_string(column) + " ") &&
           session.wait_for_text(kReadoutRow, 69, "/ Y: " + std::to_string(picture_line) + " ");
}

// Picture line `line` (1-based) has one block, its column and colours told by the line.
int block_column(int line) {
    return (line * 13) % 50 + 1;
}
int block_foreground(int line) {
    return line % 15 + 1;
}
int block_background(int line) {
    return line % 8;
}

// The parameter is the name of a mode. It is what the program is forced into, and it decides how a
// colour on the terminal is compared.
class ColourModeTest : public ::testing::TestWithParam<const char*> {
  protected:
    bool truecolor() const { return std::string_view(GetParam()) == "24bit"; }

    // In 24-bit mode the cell must carry the exact colour value. In the other modes it must carry
    // a palette number, which ansi_index converts from the display's order to the terminal's.
    bool shows(const CellColour& shown, int colour) const {
        return truecolor() ? shown.rgb == kCgaPalette[colour] : shown.index == ansi_index(colour);
    }

    // Rows 9-25 show picture lines `top`..: each block where it belongs, nothing else.
    ::testing::AssertionResult window_shows(const TerminalSession& session, int top,
                                            int painted_lines) const {
        for (int row = kFirstEditRow; row < kFirstEditRow + kWindowRows; ++row) {
            const int line = top + row - kFirstEditRow;
            // Lines below the painted ones must be blank, so leftovers from an earlier scroll
            // position are found as well.
            const bool painted = line <= painted_lines;
            for (int column = 1; column <= 80; ++column) {
                if (row == kPointerRow && column >= 60) continue;  // the pointer's cell
                const bool block = painted && column == block_column(line);
                const char32_t glyph = session.glyph(row, column);
                if (glyph != (block ? U'█' : U' '))
                    return ::testing::AssertionFailure() << "row " << row << " column " << column;
                // A blank cell is checked for its background only, as its foreground cannot be
                // seen.
                const int background = block ? block_background(line) : 0;
                if (!shows(session.background(row, column), background) ||
                    (block && !shows(session.foreground(row, column), block_foreground(line))))
                    return ::testing::AssertionFailure()
                           << "colours at row " << row << " column " << column;
            }
        }
        return ::testing::AssertionSuccess();
    }

    glyphora::testing::TemporaryDirectory directory;
};

INSTANTIATE_TEST_SUITE_P(Modes, ColourModeTest, ::testing::Values("16", "palette", "24bit"));

TEST_P(ColourModeTest, PageKeysOverAPaintedPictureShowTheRightCells) {
    TerminalSession session(forced(directory.path(), GetParam()));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    for (int line = 1; line <= kWindowRows; ++line) {
        session.click(2, 2 * block_foreground(line) + 1, terminal_button::kLeft);
        session.click(3, 2 * block_background(line) + 1, terminal_button::kRight);
        session.click(kFirstEditRow + line - 1, block_column(line), terminal_button::kLeft);
    }
    ASSERT_TRUE(park_pointer(session, 60, kPointerRow - kFirstEditRow + 1));
    ASSERT_TRUE(window_shows(session, 1, kWindowRows)) << session.screen_dump();

    int top = 1;
    const std::pair<VTermKey, int> steps[] = {
        {VTERM_KEY_PAGEDOWN, 1}, {VTERM_KEY_PAGEDOWN, 1}, {VTERM_KEY_PAGEDOWN, 1},
        {VTERM_KEY_PAGEUP, -1},  {VTERM_KEY_PAGEDOWN, 1}, {VTERM_KEY_PAGEUP, -1},
        {VTERM_KEY_PAGEUP, -1},  {VTERM_KEY_PAGEUP, -1},  {VTERM_KEY_PAGEUP, 0}};
    // A new column for each step makes the readout change even when the window does not. With the
    // same column, the old readout would end the wait before the key was handled.
    int column = 61;
    for (const auto& [key, lines] : steps) {
        session.press_key(key);
        top += lines;
        ASSERT_TRUE(park_pointer(session, column++, top + kPointerRow - kFirstEditRow))
            << session.screen_dump();
        ASSERT_TRUE(window_shows(session, top, kWindowRows)) << session.screen_dump();
    }
}

// A full picture (every cell of the 150 lines different) opened from a file, paged through.
TEST_P(ColourModeTest, PageKeysOverAFullPictureFromAFileShowEveryCell) {
    // Characters run from 33 to 232, so no cell holds a space. Attributes stay below 128, which
    // keeps the backgrounds to 0 to 7. Neighbouring cells differ, so a shift by a row or a column
    // shows up.
    const auto character = [](int line, int column) { return 33 + (line * 7 + column) % 200; };
    const auto attribute = [](int line, int column) { return (line * 5 + column * 3) % 128; };
    DisplayMemory picture;
    for (int line = 1; line <= kPictureLines; ++line)
        for (int column = 1; column <= 80; ++column)
            picture.put_cell(column - 1, display_line_of(line), character(line, column),
                             attribute(line, column));
    const auto file = directory.path() / "FULL.BAN";
    // Only the part of the memory that stores the picture goes into the file.
    const FileBytes image =
        encode_screen_image(picture, kColourSegment, kPictureStoreOffset, kPictureStoreBytes);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the program opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));

    SessionOptions options = forced(directory.path(), GetParam());
    options.arguments = {file.string()};
    TerminalSession session(options);
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    // Compares the window with the two formulas above instead of a saved picture, so a failure
    // names the picture cell and the screen row.
    const auto window_matches = [&](int top) -> ::testing::AssertionResult {
        for (int row = kFirstEditRow; row < kFirstEditRow + kWindowRows; ++row) {
            const int line = top + row - kFirstEditRow;
            for (int column = 1; column <= 80; ++column) {
                if (row == kPointerRow) continue;  // the pointer's row moves with each check
                // The low four bits are the foreground and the rest is the background: 0x1E is 14
                // on 1.
                const int attr = attribute(line, column);
                if (session.glyph(row, column) !=
                        cp437_to_unicode(static_cast<std::uint8_t>(character(line, column))) ||
                    !shows(session.foreground(row, column), attr & 15) ||
                    !shows(session.background(row, column), attr >> 4))
                    return ::testing::AssertionFailure()
                           << "line " << line << " column " << column << " at row " << row;
            }
        }
        return ::testing::AssertionSuccess();
    };
    int top = 1;
    int column = 1;
    ASSERT_TRUE(park_pointer(session, column, top + kPointerRow - kFirstEditRow));
    ASSERT_TRUE(window_matches(top)) << session.screen_dump();
    // Seven steps down and one up, five times over: 35 down and 5 up take the top line from 1 to
    // 31.
    for (int step = 0; step < 40; ++step) {
        const bool down = step % 8 != 7;
        session.press_key(down ? VTERM_KEY_PAGEDOWN : VTERM_KEY_PAGEUP);
        top += down ? 1 : -1;
        // Moves on to a column from 1 to 79 that differs from the last one, so the wait below
        // cannot be met by the old readout.
        column = column % 79 + 1;
        ASSERT_TRUE(park_pointer(session, column, top + kPointerRow - kFirstEditRow))
            << session.screen_dump();
        ASSERT_TRUE(window_matches(top)) << "after step " << step << "\n" << session.screen_dump();
    }
}

// The palette bytes in `output`: set before the first frame, and each setting given back by a
// restore before the terminal leaves the alternate screen.
::testing::AssertionResult palette_set_and_given_back(std::string_view output, int times) {
    const std::string setting = palette_setting();
    std::size_t at = 0;
    for (int time = 0; time < times; ++time) {
        const std::size_t set = output.find(setting, at);
        if (set == std::string_view::npos)
            return ::testing::AssertionFailure() << "setting " << time << " missing";
        const std::size_t restore = output.find(kPaletteRestore, set);
        const std::size_t leave = output.find("\x1b[?1049l", set);
        // A restore after leaving is refused, even though the sequence is present.
        if (restore == std::string_view::npos || leave == std::string_view::npos || leave < restore)
            return ::testing::AssertionFailure() << "setting " << time << " not given back";
        at = leave;
    }
    if (output.find(setting, at) != std::string_view::npos)
        return ::testing::AssertionFailure() << "set again after the last way out";
    return ::testing::AssertionSuccess();
}

class PaletteTest : public ::testing::Test {
  protected:
    glyphora::testing::TemporaryDirectory directory;
};

TEST_F(PaletteTest, EveryWayOutGivesTheTerminalItsPaletteBack) {
    {
        SCOPED_TRACE("quitting");
        TerminalSession session(forced(directory.path(), "palette"));
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        const std::size_t first_frame = session.output().find("\x1b[2J");
        // If the setting were missing, find would return npos, the largest value, and the
        // comparison would fail as it should.
        EXPECT_LT(session.output().find(palette_setting()), first_frame);
        session.type("q");
        session.type("y");
        ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
        EXPECT_TRUE(palette_set_and_given_back(session.output(), 1));
    }
    // Neither signal goes through the quit keys, so the palette must be given back on these paths
    // as well.
    for (int signal : {SIGTERM, SIGABRT}) {  // SIGABRT takes the crash path
        SCOPED_TRACE(signal);
        TerminalSession session(forced(directory.path(), "palette"));
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        session.send_signal(signal);
        ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
        EXPECT_TRUE(palette_set_and_given_back(session.output(), 1));
    }
    {
        SCOPED_TRACE("the shell and back");
        const auto shell = directory.path() / "shell";
        std::ofstream(shell) << "#!/bin/sh\necho in the shell\nread line\n";
        // A newly written file is not executable, and the program could not start it as a shell.
        std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
        SessionOptions options = forced(directory.path(), "palette");
        options.environment.emplace_back("SHELL", shell.string());
        TerminalSession session(std::move(options));
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        session.type("d");
        ASSERT_TRUE(session.wait_until([&] { return session.row_text(4) == "in the shell"; }))
            << session.screen_dump();
        session.type("\r");
        ASSERT_TRUE(session.wait_until([&] { return shows_editor(session); }))
            << session.screen_dump();
        session.send_signal(SIGTERM);
        ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
        // One setting belongs to the start and one to the return from the shell, and each needs a
        // restore of its own.
        EXPECT_TRUE(palette_set_and_given_back(session.output(), 2));
        const std::string& output = session.output();
        // The first and the last place found are the same only if the questions do not appear
        // twice.
        EXPECT_EQ(output.find(kCapabilityQueries), output.rfind(kCapabilityQueries))
            << "asked once, not again on coming back";
    }
}

// Terminals as they treat their palette: each shows the display's colours, in palette mode
// where the setting took and in 24-bit colour where it did not, never takes an answer for a
// key, and has its own palette again once the program has ended.
TEST_F(PaletteTest, EachTerminalShowsTheDisplaysColoursAndGetsItsOwnBack) {
    // The last field tells how the colours should arrive: true for palette numbers, false for
    // 24-bit values.
    const struct {
        const char* name;
        PaletteManners manners;
        bool palette_mode;
    } cases[] = {
        {"xterm", PaletteManners::xterm(), true},
        {"konsole: answers, takes no setting", PaletteManners::konsole(), false},
        {"alacritty: drops a setting of many colours", PaletteManners::alacritty(), true},
        {"mlterm: ignores a bare OSC 104", PaletteManners::mlterm(), true},
        {"rxvt-unicode: ends its answers with a bare ESC, takes no OSC 104",
         PaletteManners::urxvt(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions options = glyphora_options(directory.path());
        options.palette = c.manners;
        TerminalSession session(std::move(options));
        ASSERT_TRUE(session.wait_until([&] { return shows_title_screen(session); }))
            << session.screen_dump();
        // Gives the terminal's answers time to come in. A key would end the title screen, so an
        // answer taken for one would be noticed below.
        session.pump(std::chrono::milliseconds(150));
        ASSERT_TRUE(shows_title_screen(session)) << "the title screen waits for a key";
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        for (int colour = 0; colour < 16; ++colour) {
            // The colour swatches stand on row 2 in every second column, colour 0 at column 1 and
            // colour 15 at column 31. What the terminal finally shows must match the display's
            // colour, whichever way it was sent.
            const CellColour swatch = session.foreground(2, 2 * colour + 1);
            EXPECT_EQ(session.seen(swatch), kCgaPalette[colour]) << "colour " << colour;
            EXPECT_EQ(swatch.index.has_value(), c.palette_mode) << "colour " << colour;
        }
        session.type("q");
        session.type("y");
        ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
        // Checked only after the program has ended, because the palette is given back on the way
        // out.
        EXPECT_TRUE(session.palette()->shows_own_colours());
    }
}

TEST_F(PaletteTest, OtherModesLeaveThePaletteAlone) {
    for (const char* mode : {"16", "24bit"}) {
        TerminalSession session(forced(directory.path(), mode));
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        // The program must end before the output is searched, since a stray restore would come
        // only at the exit.
        session.send_signal(SIGTERM);
        ASSERT_TRUE(session.wait_for_exit());
        EXPECT_EQ(session.output().find(palette_setting()), std::string::npos) << mode;
        EXPECT_EQ(session.output().find(kPaletteRestore), std::string::npos) << mode;
    }
}

class QuestionsTest : public ::testing::Test {
  protected:
    // The program started on a terminal that answers nothing; `answers` are written once the
    // questions are out, as the terminal's answers.
    std::unique_ptr<TerminalSession> start(std::string_view answers) {
        SessionOptions options = glyphora_options(directory.path(), false);
        // With no mode forced, the program has to ask the terminal.
        options.environment.clear();  // nothing forced
        // The session's own answers are switched off, so the program receives just the bytes the
        // test writes.
        options.answers_queries = false;
        auto session = std::make_unique<TerminalSession>(std::move(options));
        const std::string_view fence = "\x1b[c";
        // EXPECT is used because the ASSERT macros return without a value, which a function with a
        // result does not allow.
        EXPECT_TRUE(session->wait_until_first(
            [&] { return session->output().find(fence) != std::string::npos; }));
        session->write_raw(answers);
        return session;
    }

    glyphora::testing::TemporaryDirectory directory;
};

TEST_F(QuestionsTest, TheAnswersChooseTheModeAndNoneIsTakenAsAKey) {
    // The flags are judged apart. In the last case the answer on synchronized output is complete
    // and counts, although the palette answer after it breaks off.
    const struct {
        const char* name;
        std::string answers;
        bool palette;
        bool synchronized;
    } cases[] = {
        {"no answer at all: after the timeout, the 16 colours", "", false, false},
        {"palette and synchronized output",
         "\x1b[?2026;2$y\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b[?64;1c", true, true},
        {"garbled answers", "\x1b[?2026;9$y\x1bP1+rZZ\x1b\\\x1b]4;1\x1b[?1c", false, false},
        {"answers cut short", "\x1b[?2026;2$y\x1b]4;1;rgb:cd", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TerminalSession> started = start(c.answers);
        TerminalSession& session = *started;
        ASSERT_TRUE(session.wait_until([&] { return shows_title_screen(session); }))
            << session.screen_dump();
        // Late answers, as from a terminal slower than the timeout.
        session.write_raw("\x1b[?2026;2$y\x1bP1+r524742\x1b\\\x1b]4;1;rgb:aa/00/00\x07\x1b[?1c");
        session.pump(std::chrono::milliseconds(100));
        EXPECT_TRUE(shows_title_screen(session)) << "no answer is a key";
        // The late answers above include one about the palette, and it must not change a mode that
        // is already chosen: the first case still expects no setting.
        EXPECT_EQ(session.output().find(palette_setting()) != std::string::npos, c.palette);
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        // Looked for after the editor has been drawn, as the sequence appears only around frames.
        // The late answer on synchronized output must not switch it on either.
        EXPECT_EQ(session.output().find("\x1b[?2026h") != std::string::npos, c.synchronized);
    }
}

}  // namespace
}  // namespace glyphora::e2e
