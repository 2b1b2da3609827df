/*
 * Runs the save dialog and its two prompts, ask_save_range and ask_file_name, against scripted
 * input. Each test queues keys and probes on s.host, then makes the call that consumes them. The
 * probes inspect the screen between keys, while the dialog is still open. After the call,
 * exhausted() shows that the whole script was used, and the return value, memory and cursor are
 * compared with what is expected.
 */
#include "files/save_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/input_event.h"
#include "core/key.h"
#include "editor/panel.h"
#include "save_dialog_fixture.h"

namespace glyphora {
namespace {

using SaveDialog = testing::SaveDialogTest;

// Parentheses matter: they choose the count-and-character constructor, giving a string of one key.
const std::string kEnterKey(1, kEnter);
const std::string kEscapeKey(1, kEscape);

// hotkey_column is a screen column, not an index into text. The text starts at column 7, so the S
// of "ASCii" is at 8, and "<ESCAPE>", 23 characters into its row, starts at 30 and is 8 long.
struct MenuRow {
    int row;
    const char* text;
    int hotkey_column;
    int hotkey_length;
};

constexpr MenuRow kMenuRows[] = {
    {6, "ANSi  - NORMAL ANSi FORMAT", 7, 1},
    {7, "DMP   - BASiC BiNARY, SAVES _ONE SCREEN_ (RELOADABLE)", 7, 1},
    {8, "ASCii - NORMAL ASCii-FiLE", 8, 1},
    {9, "ASM   - iNCLUDE-FiLE FOR MACRO/TURBO-ASSEMBLER", 9, 1},
    {10, "C     - FOR C-OWNERS", 7, 1},
    {11, "BANNER  - SAVES _ALL 6 PAGES_ iN BASiC BiNARY (RELOADABLE)", 7, 1},
    {12, "PASCAL  - SAVES iN PASCAL-iNCLuDe", 7, 1},
    {13, "X-TRAK  - SAVES THE FiRST 28 LiNES AS AN X-TRAKKER-PiC", 7, 1},
    {15, "FOR NOT SAVING AT ALL..<ESCAPE>", 30, 8},
};

TEST_F(SaveDialog, FormatMenuAndEscape) {
    memory().put_cell(5, 10, 'Q', 0x1E);  // painted into the edit window, not yet stored
    // Taken after the Q is painted, so the expected memory holds it both in the window and,
    // through the next two assignments, in the picture store. Apart from that one stored cell, the
    // dialog must give back every byte it drew over.
    auto before = snapshot();
    before[DisplayMemory::offset_of(5, 52)] = 'Q';  // stored at the view line
    before[DisplayMemory::offset_of(5, 52) + 1] = 0x1E;
    s.host
        .then([&](const Machine& m) {
            for (const MenuRow& row : kMenuRows) {
                const int length = static_cast<int>(std::string(row.text).size());
                EXPECT_EQ(text_at(row.row, 7, length), row.text) << row.row;
                // Checks each cell of the row, so a highlight that is one column too wide or too
                // narrow fails. For "ANSi" only column 7 is 0x0C and column 8 on is 0x0F.
                for (int column = 7; column < 7 + length; ++column) {
                    const bool hotkey = column >= row.hotkey_column &&
                                        column < row.hotkey_column + row.hotkey_length;
                    EXPECT_EQ(attribute_at(row.row, column), hotkey ? 0x0C : 0x0F)
                        << row.row << " " << column;
                }
            }
            // Row 14 separates the formats from the escape line. Columns 6 to 65 are the 60 cells
            // between the borders at 5 and 66.
            EXPECT_EQ(text_at(14, 6, 60), std::string(60, ' '));
            // The box: rows 5-18, columns 5-66, in 0x0F.
            std::string top(62, '\xC4');
            top.front() = '\xDA';
            top.back() = '\xBF';
            std::string bottom(62, '\xC4');
            bottom.front() = '\xC0';
            bottom.back() = '\xD9';
            EXPECT_EQ(text_at(5, 5, 62), top);
            EXPECT_EQ(text_at(18, 5, 62), bottom);
            for (int row = 6; row <= 17; ++row) {
                EXPECT_EQ(text_at(row, 5, 1), "\xB3") << row;
                EXPECT_EQ(text_at(row, 66, 1), "\xB3") << row;
                EXPECT_EQ(attribute_at(row, 66), 0x0F) << row;
            }
            EXPECT_EQ(attribute_at(5, 5), 0x0F);
            EXPECT_EQ(attribute_at(18, 66), 0x0F);
            EXPECT_FALSE(m.console.cursor_visible());
        })
        // Keys outside the menu do nothing, and the mouse is not read.
        .click(mouse_button::kLeft, 6, 5)
        .extended(scan_code::kUp)
        .extended(scan_code::kF1)
        .extended(30)  // Alt+A
        .keys("zq1 ")
        .key(kEnterKey)
        .then([&](const Machine&) { EXPECT_EQ(text_at(6, 7, 4), "ANSi"); })
        .key(kEscapeKey);
    // The script above runs inside this call, so it has to be queued first.
    save_dialog(s.editor);
    EXPECT_TRUE(s.host.exhausted());
    EXPECT_TRUE(snapshot() == before);
    EXPECT_FALSE(s.machine.console.cursor_visible());
    EXPECT_EQ(s.editor.view.line, 50);
}

// lines_asked tells how many line numbers the format prompts for: 2 for first and last, 1 for the
// first only, 0 for none. It decides which keys the test must queue before the name prompt is
// reached.
struct FormatCase {
    char letter;
    const char* banner;
    int lines_asked;
    const char* prompt;
};

constexpr FormatCase kFormats[] = {
    {'a', "aNSi", 2, "NAME OF PIC (.ANS) "},
    {'d', "DmP-SaVe -SeMi auToMaTiC-", 1, "NAME OF PIC (*.DMP) "},
    {'s', "aSCii", 2, "NAME OF PIC (.ASC) "},
    {'m', "KiX ASS(eMBLeR)", 2, "NAME OF PIC (.INC) "},
    {'c', "C", 2, "NAME OF PIC (.C) "},
    {'b', "BaNNeR -FuLL auToMaTiC-", 0, "NAME OF PIC (*.BAN) "},
    {'x', "X-TRaKKeR -SeMi auToMaTiC-", 1, "NAME OF PIC (.CNV) "},
    {'p', "PaSCaL", 2, "NAME OF PIC (.INC) "},
};

// Both cases of every hotkey reach the format's prompts; an empty name then cancels with
// nothing written and the screen and picture as they were.
TEST_F(SaveDialog, EveryHotkeyInEitherCaseAndCancellation) {
    // Listed once before the loop, so a file left behind by one format would also fail the rounds
    // after it.
    const auto files_before = host_names();
    for (const FormatCase& format : kFormats) {
        // The arithmetic is done in int, hence the cast back to char: 'd' is 100, and 100 - 97 +
        // 65 gives 68, 'D'.
        for (const char key : {format.letter, static_cast<char>(format.letter - 'a' + 'A')}) {
            SCOPED_TRACE(std::string(1, key));
            // The probes below capture these locals by reference. That works because save_dialog
            // runs them within the same round of the loop.
            const auto before = snapshot();
            const std::string banner = format.banner;
            s.host.keys(std::string(1, key)).then([&](const Machine& m) {
                // First column after the banner. "aNSi" has 4 characters, so end is 10 and the
                // plain edge fills the 56 columns from 10 to 65, up to the corner at 66.
                const int end = 6 + static_cast<int>(banner.size());
                EXPECT_EQ(text_at(5, 5, 1), "\xDA");  // on the box's top edge
                EXPECT_EQ(text_at(5, 6, static_cast<int>(banner.size())), banner);
                EXPECT_EQ(text_at(5, end, 66 - end), std::string(66 - end, '\xC4'));
                for (int column = 6; column < end; ++column)
                    EXPECT_EQ(attribute_at(5, column), 0xFF);
                EXPECT_EQ(attribute_at(5, end), 0x0F);
                // A format that asks for no lines goes straight to the name prompt on row 16; the
                // others wait at "FiRST:" on row 9.
                EXPECT_EQ(m.console.cursor_row(), format.lines_asked == 0 ? 16 : 9);
            });
            // 3 and 4 form a valid range, so neither entry is refused and the script reaches the
            // name prompt.
            if (format.lines_asked >= 1) s.host.keys("3\r");
            if (format.lines_asked == 2) s.host.keys("4\r");
            s.host
                .then([&](const Machine& m) {
                    // Banner and both line labels stay on screen during the name prompt, even for
                    // formats that did not ask for those lines.
                    EXPECT_EQ(text_at(5, 6, static_cast<int>(banner.size())), banner);
                    EXPECT_EQ(text_at(9, 6, 6), "FiRST:");
                    EXPECT_EQ(text_at(12, 6, 6), "LaST :");
                    EXPECT_EQ(text_at(16, 7, static_cast<int>(std::string(format.prompt).size())),
                              format.prompt);
                    EXPECT_TRUE(m.console.cursor_visible());
                })
                .key(kEnterKey);
            save_dialog(s.editor);
            EXPECT_TRUE(s.host.exhausted());
            // The snapshot covers all of display memory, so the banner, the box and the prompts
            // must be gone again before the next key is tried.
            EXPECT_TRUE(snapshot() == before);
            EXPECT_FALSE(s.machine.console.cursor_visible());
            EXPECT_EQ(host_names(), files_before);
        }
    }
}

// Calls the range prompt by itself, without the menu, and checks the layout before the first
// entry, between the two entries and after the last.
TEST_F(SaveDialog, RangePromptScreen) {
    s.host
        .then([&](const Machine& m) {
            EXPECT_EQ(text_at(6, 6, 59),
                      "    eNTeR THe FiRST LiNe..aND THeN The LaST LiNe To SaVe.. ");
            EXPECT_EQ(text_at(7, 6, 59),
                      "       [ 1 aND 25 MeaN a NoRMaL 25x80 TeXT-PaGe e.G. ]     ");
            EXPECT_EQ(text_at(8, 6, 59), std::string(59, ' '));
            EXPECT_EQ(text_at(9, 6, 59), "FiRST:" + std::string(53, ' '));
            EXPECT_EQ(text_at(12, 6, 59), "LaST :" + std::string(53, ' '));
            for (int row : {10, 11, 13, 14, 15})
                EXPECT_EQ(text_at(row, 6, 59), std::string(59, ' ')) << row;
            for (int row = 6; row <= 15; ++row) EXPECT_EQ(attribute_at(row, 40), 0x0F) << row;
            // Columns 6 and 9 are the two ends of the four-letter banner "aNSi".
            EXPECT_EQ(attribute_at(5, 6), 0xFF);
            EXPECT_EQ(attribute_at(5, 9), 0xFF);
            EXPECT_EQ(m.console.cursor_row(), 9);
            // The label "FiRST:" fills columns 6 to 11, so typing starts at 12.
            EXPECT_EQ(m.console.cursor_column(), 12);
            EXPECT_TRUE(m.console.cursor_visible());
        })
        .keys("5\r")
        .then([&](const Machine& m) {
            EXPECT_EQ(text_at(9, 6, 8), "FiRST:5 ");
            // The echo of the accepted number appears one row below its prompt, and the cursor
            // moves on to "LaST :" on row 12.
            EXPECT_EQ(text_at(10, 6, 10), " 5 CHoSeN ");
            EXPECT_EQ(m.console.cursor_row(), 12);
            EXPECT_EQ(m.console.cursor_column(), 12);
        })
        .keys("17\r");
    const SaveRange range = ask_save_range(s.editor, 'a');
    EXPECT_TRUE(s.host.exhausted());
    EXPECT_EQ(text_at(12, 6, 9), "LaST :17 ");
    EXPECT_EQ(text_at(13, 6, 11), " 17 CHoSeN ");
    EXPECT_FALSE(s.machine.console.cursor_visible());
    EXPECT_EQ(range.first, 5);
    EXPECT_EQ(range.last, 17);
}

// Out-of-range lines start the prompt again from its banner, asking the first line again.
TEST_F(SaveDialog, RefusedLinesStartThePromptAgain) {
    // typed is the refused input; first and last are then entered and must be accepted. The table
    // pins the limits from both sides: 0 and 151 are refused while 1 and 150 pass, and a last line
    // of 4 after a first of 5 is refused while 4 to 4 passes.
    const struct {
        const char* typed;
        int first;
        int last;
    } cases[] = {
        {"0\r", 2, 3},    {"151\r", 2, 3},      {"-3\r", 2, 3},       {"\r", 2, 3},
        {"5\r4\r", 4, 4}, {"5\r151\r", 1, 150}, {"5\r0\r", 150, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        s.host.keys(c.typed)
            .then([&](const Machine& m) {
                EXPECT_EQ(attribute_at(5, 6), 0xFF);
                EXPECT_EQ(text_at(9, 6, 59), "FiRST:" + std::string(53, ' '));
                // These rows held the echo of an accepted first line, such as " 5 CHoSeN ", so a
                // restart has to clear them as well.
                for (int row : {10, 11, 13})
                    EXPECT_EQ(text_at(row, 6, 59), std::string(59, ' ')) << row;
                EXPECT_EQ(m.console.cursor_row(), 9);
            })
            .keys(std::to_string(c.first) + "\r" + std::to_string(c.last) + "\r");
        const SaveRange range = ask_save_range(s.editor, 'c');
        EXPECT_TRUE(s.host.exhausted());
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
    }
}

// Unlike a line out of range, text that is not a number does not restart the prompt. The message
// appears at column 1 of the next row with the label repeated under it, and only that number is
// asked again: after "x" the first line, 2, is kept.
TEST_F(SaveDialog, LettersAreRefusedByTheNumberEntryItself) {
    s.host.keys("abc\r")
        .then([&](const Machine& m) {
            EXPECT_EQ(text_at(10, 1, 27), "Korrigieren Sie die Eingabe");
            EXPECT_EQ(text_at(11, 1, 6), "FiRST:");
            EXPECT_EQ(m.console.cursor_row(), 11);
            EXPECT_EQ(m.console.cursor_column(), 7);
        })
        .keys("2\r")
        .then([&](const Machine&) { EXPECT_EQ(text_at(10, 6, 9), " 2 CHoSeN"); })
        .keys("x\r")
        .then([&](const Machine&) {
            // The last line is asked on row 12, so its message lands on row 13 and the repeated
            // label on 14.
            EXPECT_EQ(text_at(13, 1, 27), "Korrigieren Sie die Eingabe");
            EXPECT_EQ(text_at(14, 1, 6), "LaST :");
        })
        .keys("2\r");
    const SaveRange range = ask_save_range(s.editor, 'a');
    EXPECT_TRUE(s.host.exhausted());
    EXPECT_EQ(range.first, 2);
    EXPECT_EQ(range.last, 2);
}

TEST_F(SaveDialog, OnlyTheFormatsLinesAreAsked) {
    for (const char letter : {'d', 'x', 'b'}) {
        SCOPED_TRACE(std::string(1, letter));
        // 'd' and 'x' take a single number, so one entry must be enough to return. For 'b' nothing
        // is queued and the call has to return without reading a number.
        if (letter != 'b') s.host.keys("150\r");
        const SaveRange range = ask_save_range(s.editor, letter);
        EXPECT_TRUE(s.host.exhausted());
        // The label is drawn although no last line is asked for.
        EXPECT_EQ(text_at(12, 6, 6), "LaST :");
        if (letter != 'b') {
            EXPECT_EQ(range.first, 150);
            EXPECT_EQ(text_at(10, 6, 12), " 150 CHoSeN ");
        }
    }
}

TEST_F(SaveDialog, NamePrompt) {
    s.host
        .then([&](const Machine& m) {
            EXPECT_EQ(text_at(16, 7, 19), "NAME OF PIC (.ANS) ");
            EXPECT_EQ(m.console.cursor_row(), 16);
            // The prompt has 19 characters from column 7, which puts the cursor at 26.
            EXPECT_EQ(m.console.cursor_column(), 26);
            EXPECT_TRUE(m.console.cursor_visible());
        })
        .keys("  MyPic  \r");
    const auto name = ask_file_name(s.editor, "NAME OF PIC (.ANS) ", ".ANS");
    ASSERT_TRUE(name.has_value());
    // Blanks around the entry are dropped and its case is kept; the extension goes into full_name
    // only.
    EXPECT_EQ(name->typed_name, "MyPic");
    EXPECT_EQ(name->full_name, "MyPic.ANS");
    EXPECT_FALSE(s.machine.console.cursor_visible());
}

}  // namespace
}  // namespace glyphora
