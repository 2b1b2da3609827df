#include "editor/edit_window.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(EditWindow, WindowTransfersCopySeventeenLinesAtTheView) {
    for (int view_line : {kFirstViewLine, kLastViewLine}) {
        DisplayMemory memory;
        // Each line holds its own number as its character, so a copy shifted by even one line
        // would show.
        for (int line = 8; line < 25; ++line) memory.put_cell(3, line, line, 0x42);
        const View view{view_line};
        store_window(memory, view);
        EXPECT_EQ(memory.read_char(3, view_line), 8);
        EXPECT_EQ(memory.read_char(3, view_line + 16), 24);
        EXPECT_EQ(memory.read_char(3, view_line + 17), 0);
        EXPECT_EQ(memory.read_char(3, view_line - 1), 0);
        // Blanks the window so that only the load can bring the numbers back.
        for (int line = 8; line < 25; ++line) memory.put_cell(3, line, ' ', 0);
        load_window(memory, view);
        EXPECT_EQ(memory.read_char(3, 10), 10);
        EXPECT_EQ(memory.read_attr(3, 24), 0x42);
    }
}

}  // namespace
}  // namespace glyphora
