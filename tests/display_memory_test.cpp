#include "core/display_memory.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(DisplayMemory, PutCellAddressesCharacterThenAttribute) {
    DisplayMemory memory;
    memory.put_cell(0, 8, 'A', 0x1F);
    memory.put_cell(79, 24, 'Z', 0x70);
    EXPECT_EQ(memory.byte(1280), 'A');
    EXPECT_EQ(memory.byte(1281), 0x1F);
    EXPECT_EQ(memory.byte(3998), 'Z');
    EXPECT_EQ(memory.byte(3999), 0x70);
    EXPECT_EQ(memory.read_char(79, 24), 'Z');
    EXPECT_EQ(memory.read_attr(0, 8), 0x1F);
}

TEST(DisplayMemory, CellsOutsideMemoryAreNeitherWrittenNorRead) {
    DisplayMemory memory;
    memory.put_cell(0, 200, 'X', 1);
    memory.put_cell(-1, 0, 'X', 1);
    EXPECT_EQ(memory.read_char(0, 200), 0);
    for (auto byte : memory.bytes()) EXPECT_EQ(byte, 0);
}

TEST(DisplayMemory, WindowTransfersCopySeventeenLinesAtTheView) {
    for (int view_line : {kFirstViewLine, kLastViewLine}) {
        DisplayMemory memory;
        for (int line = 8; line < 25; ++line) memory.put_cell(3, line, line, 0x42);
        const View view{view_line};
        store_window(memory, view);
        EXPECT_EQ(memory.read_char(3, view_line), 8);
        EXPECT_EQ(memory.read_char(3, view_line + 16), 24);
        EXPECT_EQ(memory.read_char(3, view_line + 17), 0);
        EXPECT_EQ(memory.read_char(3, view_line - 1), 0);
        for (int line = 8; line < 25; ++line) memory.put_cell(3, line, ' ', 0);
        load_window(memory, view);
        EXPECT_EQ(memory.read_char(3, 10), 10);
        EXPECT_EQ(memory.read_attr(3, 24), 0x42);
    }
}

TEST(DisplayMemory, BlankFillLeavesThePanel) {
    DisplayMemory memory;
    memory.put_cell(5, 7, 'P', 0x78);
    memory.blank_fill();
    EXPECT_EQ(memory.read_char(5, 7), 'P');
    for (int offset = kEditWindowOffset; offset < kDisplayBytes; offset += 2) {
        ASSERT_EQ(memory.byte(offset), 32);
        ASSERT_EQ(memory.byte(offset + 1), 15);
    }
}

}  // namespace
}  // namespace glyphora
