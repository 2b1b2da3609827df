/*
 * Turns a screen's cell bytes into plain text and compares it with the expected lines. Each test
 * writes characters into an otherwise zeroed screen, and the attributes it sets along the way must
 * not show up in the text.
 */
#include "platform/terminal/screen_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace glyphora {
namespace {

struct Screen {
    std::array<std::uint8_t, kScreenBytes> cells{};  // all byte 0: blank

    void write(int x, int line, std::string_view bytes) {
        for (char c : bytes) {
            cells[static_cast<std::size_t>(DisplayMemory::offset_of(x, line))] =
                static_cast<std::uint8_t>(c);
            cells[static_cast<std::size_t>(DisplayMemory::offset_of(x++, line) + 1)] = 0x1F;
        }
    }
};

TEST(ScreenText, KeepsLinesUpToTheLastWrittenOneWithoutTrailingBlanks) {
    Screen screen;
    screen.write(0, 0, "THANX  \xFF ");
    screen.write(4, 2, "C U");
    screen.write(79, 3, "!");
    EXPECT_EQ(screen_text(screen.cells), "THANX\n\n    C U\n" + std::string(79, ' ') + "!\n");
}

TEST(ScreenText, ShowsEveryByteAsItsGlyphAndNeverRaw) {
    Screen screen;
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end.
    screen.write(0, 0, std::string_view("\x01\x1b[2J\x00\x7f\xdb\xb0", 9));
    EXPECT_EQ(screen_text(screen.cells), "☺←[2J ⌂█░\n");
}

TEST(ScreenText, AnEmptyScreenLeavesNothing) {
    Screen screen;
    screen.write(0, 24, "   ");
    EXPECT_EQ(screen_text(screen.cells), "");
}

}  // namespace
}  // namespace glyphora
