#include <gtest/gtest.h>

#include "codecs/dmp_image.h"
#include "core/screen_image.h"
#include "core/screen_image_codec.h"
#include "export_pictures.h"

namespace glyphora {
namespace {

// Reads a little-endian word: the bytes 0x40, 0x1F give 0x1F40 = 8000.
int word_at(const FileBytes& file, int at) {
    return file[at] | (file[at + 1] << 8);
}

TEST(DmpImage, HeaderAndTwentyFiveLinesFromTheFirstLine) {
    const DisplayMemory memory = testing::every_byte_picture();
    const struct {
        int first;
        int offset_word;
    } cases[] = {{1, 8000}, {40, 14240}, {126, 28000}};
    for (const auto& c : cases) {
        const FileBytes file = dmp_image_bytes(memory, kColourSegment, c.first);
        ASSERT_EQ(file.size(), 4007u);
        EXPECT_EQ(file[0], 0xFD);
        EXPECT_EQ(word_at(file, 1), 0xB800);
        EXPECT_EQ(word_at(file, 3), c.offset_word);
        EXPECT_EQ(word_at(file, 5), 4000);
        const std::string cells = testing::range_cells(memory, {c.first, c.first + 24});
        EXPECT_EQ(std::string(file.begin() + 7, file.end()), cells) << c.first;
    }
    const FileBytes first_line = dmp_image_bytes(memory, kColourSegment, 1);
    EXPECT_EQ(first_line[3], 0x40);
    EXPECT_EQ(first_line[4], 0x1F);
    EXPECT_EQ(first_line[5], 0xA0);
    EXPECT_EQ(first_line[6], 0x0F);
    EXPECT_EQ(word_at(dmp_image_bytes(memory, kMonochromeSegment, 1), 1), 0xB000);
}

TEST(DmpImage, LinesPastThePictureAreBlankCells) {
    const DisplayMemory memory = testing::every_byte_picture();
    for (int first : {127, 140, 150}) {
        const FileBytes file = dmp_image_bytes(memory, kColourSegment, first);
        ASSERT_EQ(file.size(), 4007u);
        EXPECT_EQ(word_at(file, 3), picture_line_offset(first));
        const std::string inside = testing::range_cells(memory, {first, 150});
        EXPECT_EQ(std::string(file.begin() + 7, file.begin() + 7 + inside.size()), inside);
        for (std::size_t at = 7 + inside.size(); at < file.size(); at += 2) {
            ASSERT_EQ(file[at], ' ') << first << " " << at;
            ASSERT_EQ(file[at + 1], 0x0F) << first << " " << at;
        }
    }
}

}  // namespace
}  // namespace glyphora
