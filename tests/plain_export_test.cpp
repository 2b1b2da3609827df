/*
 * Checks the plain exports byte by byte against the display memory they are made from. The ASCII
 * export holds the requested lines, each followed by CR LF, while the CNV export takes only a
 * first line and has a fixed size without line ends. Picture lines count from 1, and
 * display_line_of turns them into lines of the memory.
 */
#include "codecs/plain_export.h"

#include <gtest/gtest.h>

#include "export_pictures.h"

namespace glyphora {
namespace {

using testing::every_byte_picture;

TEST(PlainExport, AsciiIsEachLinesCharactersAndCrLf) {
    const DisplayMemory memory = every_byte_picture();
    const SaveRange ranges[] = {{1, 1}, {1, 25}, {1, 30}, {150, 150}, {1, 150}};
    for (const SaveRange range : ranges) {
        const FileBytes file = ascii_file_bytes(memory, range);
        // A line takes 80 characters plus CR and LF, so the range {1, 25} gives 82 * 25 = 2050
        // bytes.
        ASSERT_EQ(file.size(), 82u * static_cast<std::size_t>(range.line_count())) << range.first;
        for (int line = range.first; line <= range.last; ++line) {
            const std::size_t start = 82u * static_cast<std::size_t>(line - range.first);
            for (int x = 0; x < kColumns; ++x)
                ASSERT_EQ(file[start + x], memory.read_char(x, display_line_of(line)))
                    << line << " " << x;
            EXPECT_EQ(file[start + 80], '\r');
            EXPECT_EQ(file[start + 81], '\n');
        }
    }
    EXPECT_EQ(ascii_file_bytes(memory, {1, 150}).size(), 12300u);
}

TEST(PlainExport, CnvIsTwentyEightLinesOfCharacters) {
    const DisplayMemory memory = every_byte_picture();
    for (int first : {1, 3, 123}) {
        const FileBytes file = cnv_file_bytes(memory, first);
        ASSERT_EQ(file.size(), 2240u);
        for (int k = 0; k < 2240; ++k)
            ASSERT_EQ(file[k], memory.read_char(k % 80, display_line_of(first + k / 80)))
                << first << " " << k;
    }
}

TEST(PlainExport, CnvLinesPastThePictureAreBlank) {
    DisplayMemory memory = every_byte_picture();
    for (int first : {124, 150}) {
        const FileBytes file = cnv_file_bytes(memory, first);
        ASSERT_EQ(file.size(), 2240u);
        const int inside = (kPictureLines - first + 1) * kColumns;
        for (int k = 0; k < inside; ++k)
            ASSERT_EQ(file[k], memory.read_char(k % 80, display_line_of(first + k / 80)))
                << first << " " << k;
        for (int k = inside; k < 2240; ++k) ASSERT_EQ(file[k], ' ') << first << " " << k;
    }
}

}  // namespace
}  // namespace glyphora
