/*
 * Checks the ANSI export first for single attributes, then for whole files made by passing a line
 * range from store_lines() to ansi_file_bytes(). The expected sizes rest on two rules: a colour
 * sequence is 12 bytes long, and each cell adds one character byte, with no line breaks between
 * rows.
 */
#include "codecs/ansi_export.h"

#include <gtest/gtest.h>

#include "export_pictures.h"

namespace glyphora {
namespace {

using testing::fill_picture;
using testing::text_of;

// The colour numbers are reordered, not copied: 0x4E has foreground 14, which is bright (1) plus
// colour 6, written 33, and background 4, written 41. With the blink bit set, a final 5 takes the
// place of one leading field, so the length stays 12.
TEST(AnsiExport, EscapeSequences) {
    const struct {
        int attribute;
        const char* sequence;
    } cases[] = {{0x07, "\x1b[0;0;37;40m"}, {0x1F, "\x1b[0;1;37;44m"}, {0x4E, "\x1b[0;1;33;41m"},
                 {0x87, "\x1b[0;37;40;5m"}, {0xCF, "\x1b[1;37;41;5m"}, {0x00, "\x1b[0;0;30;40m"},
                 {0x12, "\x1b[0;0;32;44m"}, {0x63, "\x1b[0;0;36;43m"}, {0xF5, "\x1b[0;35;47;5m"}};
    for (const auto& c : cases) EXPECT_EQ(ansi_escape_sequence(c.attribute), c.sequence);
    for (int attribute = 0; attribute < 256; ++attribute)
        EXPECT_EQ(ansi_escape_sequence(attribute).size(), 12u) << attribute;
}

TEST(AnsiExport, WorkedExample) {
    const DisplayMemory memory = testing::hi_picture();
    const std::string expected = "\x1b[0;1;37;44mHi\x1b[0;0;37;40m" + std::string(78, ' ');
    EXPECT_EQ(text_of(ansi_file_bytes(store_lines(memory, {1, 1}))), expected);
    // 12 + 2 + 12 + 78: two sequences and the 80 cells of one line.
    EXPECT_EQ(expected.size(), 104u);
}

TEST(AnsiExport, FirstCellAlwaysStatesItsColours) {
    // A fresh picture in the start colour: the byte before the range is 0x0F as well.
    DisplayMemory memory;
    memory.blank_fill();
    // Comparing the first cell with the one stored before it would find no change and drop the
    // sequence.
    for (int first : {1, 2, 150}) {
        const std::string file = text_of(ansi_file_bytes(store_lines(memory, {first, first})));
        EXPECT_EQ(file, "\x1b[0;1;37;40m" + std::string(80, ' ')) << first;
    }
}

TEST(AnsiExport, SequencesOnlyWhereTheAttributeChanges) {
    DisplayMemory memory;
    memory.blank_fill();
    // Line 1 ends in 0x07 and line 2 begins in it: no sequence at the start of line 2.
    for (int x = 40; x < 80; ++x) memory.put_cell(x, 50, 'a', 0x07);
    for (int x = 0; x < 3; ++x) memory.put_cell(x, 51, 'b', 0x07);
    // Three single-cell changes in a row, each needing its own sequence; the blank after them
    // needs one more to return to 0x0F.
    memory.put_cell(3, 51, 'c', 0x87);
    memory.put_cell(4, 51, 'd', 0x07);
    memory.put_cell(5, 51, 'e', 0x87);
    const std::string expected = "\x1b[0;1;37;40m" + std::string(40, ' ') + "\x1b[0;0;37;40m" +
                                 std::string(40, 'a') + "bbb\x1b[0;37;40;5mc\x1b[0;0;37;40md" +
                                 "\x1b[0;37;40;5me\x1b[0;1;37;40m" + std::string(74, ' ');
    EXPECT_EQ(text_of(ansi_file_bytes(store_lines(memory, {1, 2}))), expected);
}

TEST(AnsiExport, SizesOfRanges) {
    // Uniform: one sequence. Every cell differing from the one before: a sequence per cell.
    DisplayMemory uniform;
    uniform.blank_fill();
    DisplayMemory alternating;
    fill_picture(alternating, [](int k) {
        // A line has 80 cells, an even number, so the attributes go on alternating across line
        // ends and each cell costs 12 + 1 bytes.
        return testing::CellValue{'x', k % 2 == 0 ? 0x1E : 0x71};
    });
    const SaveRange ranges[] = {{1, 1}, {1, 25}, {1, 30}, {150, 150}, {1, 150}};
    for (const SaveRange range : ranges) {
        const auto lines = static_cast<std::size_t>(range.line_count());
        EXPECT_EQ(ansi_file_bytes(store_lines(uniform, range)).size(), 12 + 80 * lines)
            << range.first;
        const FileBytes file = ansi_file_bytes(store_lines(alternating, range));
        EXPECT_EQ(file.size(), 13 * 80 * lines) << range.first;
        // The file ends with its last character; no closing reset follows.
        EXPECT_EQ(file.back(), 'x');
    }
}

TEST(AnsiExport, EveryCharacterIsWrittenUnchanged) {
    // One attribute throughout, so the file is one sequence and the raw characters.
    DisplayMemory memory;
    fill_picture(memory, [](int k) { return testing::CellValue{k % 256, 0x1F}; });
    const FileBytes file = ansi_file_bytes(store_lines(memory, {1, 4}));
    ASSERT_EQ(file.size(), 12u + 320u);
    // The characters start at byte 12, after the sequence. 320 cells run through all 256 codes, so
    // escape and line feed are among those written raw.
    for (int k = 0; k < 320; ++k) EXPECT_EQ(file[12 + k], k % 256) << k;
}

TEST(AnsiExport, LastLineEndsAtTheEndOfThePictureStore) {
    DisplayMemory memory;
    memory.blank_fill();
    memory.put_cell(79, 199, 'Z', 0x0F);
    const FileBytes file = ansi_file_bytes(store_lines(memory, {150, 150}));
    EXPECT_EQ(file.back(), 'Z');
    EXPECT_EQ(file.size(), 92u);
}

}  // namespace
}  // namespace glyphora
