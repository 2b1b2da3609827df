/*
 * Checks the layout of DisplayMemory, where a cell is a character byte followed by an attribute
 * byte and a line of 80 cells takes 160 bytes. The tests compare cell access with raw byte
 * offsets, then check blanking and the conversions between picture lines, display lines and
 * offsets.
 */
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
    // Looks at the whole memory, since a bad position could also have landed in another cell.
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

// Picture line -> display line -> byte offset, with the values the files and screens rely on.
TEST(DisplayMemory, PictureLinesMapOntoTheStore) {
    struct Case {
        int picture_line, display_line, offset, store_offset;
    } cases[] = {
        {1, 50, 8000, 0}, {2, 51, 8160, 160}, {133, 182, 29120, 21120}, {150, 199, 31840, 23840}};
    for (const auto& c : cases) {
        EXPECT_EQ(display_line_of(c.picture_line), c.display_line) << c.picture_line;
        EXPECT_EQ(picture_line_of(c.display_line), c.picture_line) << c.picture_line;
        EXPECT_EQ(picture_line_offset(c.picture_line), c.offset) << c.picture_line;
        EXPECT_EQ(store_offset_of(c.picture_line), c.store_offset) << c.picture_line;
        EXPECT_EQ(picture_line_at(c.store_offset), c.picture_line) << c.picture_line;
        // The last byte of a line still belongs to that line.
        EXPECT_EQ(picture_line_at(c.store_offset + 159), c.picture_line) << c.picture_line;
    }
    EXPECT_EQ(picture_line_offset(kPictureLines + 1), kDisplayBytes);  // the store's end
}

}  // namespace
}  // namespace glyphora
