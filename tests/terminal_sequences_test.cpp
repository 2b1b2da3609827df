/*
 * Holds the escape sequences sent to terminals to fixed bytes: a table pairs each joined constant
 * with its expected string, and the palette strings that come from function calls are compared
 * with text put together here.
 */
#include "platform/terminal/terminal_sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "codecs/terminal_art.h"
#include "platform/terminal/palette_sequences.h"
#include "platform/terminal/terminal_modes.h"
#include "platform/terminal/terminal_replies.h"

namespace glyphora {
namespace {

// The joined constants against the bytes written out by hand: a piece left out, doubled or in
// the wrong order would change what every terminal is sent.
TEST(TerminalSequences, JoinedConstantsAreTheBytesTerminalsAreSent) {
    struct Case {
        const char* name;
        std::string_view joined;
        std::string_view bytes;
    };
    // Leaving switches the mouse modes off in the reverse of the order in which entering set them,
    // and gives up the alternate screen, mode 1049, last.
    const Case cases[] = {
        {"enter", kEnterModes,
         "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h\x1b[?25l\x1b[?2004h"},
        {"leave", kLeaveModes,
         "\x1b[?2004l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?7h\x1b[?25h"
         "\x1b[?1049l"},
        {"questions", kCapabilityQueries,
         "\x1b[?2026$p\x1bP+q524742\x1b\\\x1bP+q5463\x1b\\\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m"
         "\x1b]4;1;?\x1b\\\x1b[c"},
        {"palette restore", kPaletteRestore,
         "\x1b]104;0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15\x1b\\\x1b]104\x1b\\"},
        {"wrap off", kLineWrapOff, "\x1b[?7l"},
        {"wrap on", kLineWrapOn, "\x1b[?7h"},
        {"frame", kBeginSynchronizedFrame, "\x1b[?2026h"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.joined, c.bytes) << c.name;

    std::string questions;
    // Sixteen colour questions, 0 to 15, share a single device attributes request after the last.
    for (int number = 0; number < 16; ++number)
        questions += "\x1b]4;" + std::to_string(number) + ";?\x1b\\";
    EXPECT_EQ(palette_questions(), questions + "\x1b[c");
    // Both pieces are 20 bytes long, so 40 covers exactly two; the second sets colour 4, not 1,
    // which pins the order of sending.
    EXPECT_EQ(palette_setting().substr(0, 40),
              "\x1b]4;0;rgb:00/00/00\x1b\\\x1b]4;4;rgb:00/00/aa\x1b\\");
}

}  // namespace
}  // namespace glyphora
