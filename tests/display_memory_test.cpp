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
