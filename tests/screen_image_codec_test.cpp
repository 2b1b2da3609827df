/*
 * Checks the screen image format in both directions: a seven-byte header, then cell bytes copied
 * to or from display memory. The header is tested alone first, then encoding at the end of memory,
 * then decoding with lengths, data and destinations that do not match. A last round trip joins the
 * two.
 */
#include "core/screen_image_codec.h"

#include <gtest/gtest.h>

#include <vector>

namespace glyphora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Values run from 1 to 251 and are never 0, so a copied byte cannot be mistaken for untouched
// memory, and data shifted by a screen line would show.
Bytes numbered(int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(i % 251 + 1));
    return bytes;
}

TEST(ScreenImageCodec, HeaderFieldsAreLittleEndianWordsAfterTheMarker) {
    // The words are segment, offset and length, low byte first: 8000 is 0x1F40, stored as 40 1F,
    // and 24000 is 0x5DC0, stored as C0 5D.
    const struct {
        ScreenImageHeader header;
        Bytes bytes;
    } cases[] = {
        {{0xB800, 0, 4000}, {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F}},
        {{0xB000, 8000, 24000}, {0xFD, 0x00, 0xB0, 0x40, 0x1F, 0xC0, 0x5D}},
        {{0xB800, 0xFFFF, 0xFFFF}, {0xFD, 0x00, 0xB8, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode_screen_image_header(c.header), c.bytes);
        EXPECT_EQ(decode_screen_image_header(c.bytes), c.header);
    }
    // One byte short of a full header gives no header at all.
    EXPECT_EQ(decode_screen_image_header(Bytes{0xFD, 0, 0xB8, 0, 0, 0xA0}), std::nullopt);
    EXPECT_EQ(segment_of(DisplayKind::kMonochrome), 0xB000);
    EXPECT_EQ(segment_of(DisplayKind::kColour), 0xB800);
}

TEST(ScreenImageCodec, EncodingWritesBlankCellsPastTheEndOfMemory) {
    DisplayMemory memory;
    memory.fill_cells(0, 'M', 0x1E);
    // Starts at the last cell, 0x7CFE, and asks for three. The first comes from memory; the two
    // beyond it are written as spaces in 0x0F.
    const Bytes image = encode_screen_image(memory, kColourSegment, kDisplayBytes - 2, 6);
    EXPECT_EQ(image,
              (Bytes{0xFD, 0x00, 0xB8, 0xFE, 0x7C, 0x06, 0x00, 'M', 0x1E, 32, 0x0F, 32, 0x0F}));
}

TEST(ScreenImageCodec, DecodingCopiesWhatTheImageHoldsAndWhatFits) {
    // complete tells whether the data was as long as the length word says, not whether all of it
    // fitted: 24000 bytes at 16000 count as complete though only 16000 land. copied is measured
    // from destination, so at -40 the first 40 of the 100 bytes fall before memory and bytes 40 to
    // 99 land at 0 to 59.
    const struct {
        const char* name;
        int length_word;
        int data_bytes;
        int destination;
        bool complete;
        int copied;  // bytes that land in memory from `destination`
    } cases[] = {
        {"whole screen", 4000, 4000, 0, true, 4000},
        {"longer file than its length", 10, 50, 100, true, 10},
        {"short data", 4000, 1000, 0, false, 1000},
        {"header only", 4000, 0, 0, false, 0},
        {"empty image", 0, 0, 0, true, 0},
        {"runs past the end of memory", 24000, 24000, 16000, true, 16000},
        {"longest length at the end", 0xFFFF, 0xFFFF, kDisplayBytes - 1, true, 1},
        {"starting before memory", 100, 100, -40, true, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The header's offset is 0 in every case, so the position comes from the destination
        // argument alone.
        Bytes image = encode_screen_image_header({kColourSegment, 0, c.length_word});
        const Bytes data = numbered(c.data_bytes);
        image.insert(image.end(), data.begin(), data.end());
        DisplayMemory memory;
        EXPECT_EQ(decode_screen_image(image, memory, c.destination), c.complete);
        const auto bytes = memory.bytes();
        // Goes through all of memory, so a stray write outside the copied range fails too. With
        // destination 100 and 10 bytes copied, position 105 must hold data[5], which is 6, and
        // position 110 must still be 0.
        for (int at = 0; at < kDisplayBytes; ++at) {
            const int from = at - c.destination;
            const int expected = from >= 0 && from < c.copied ? data[from] : 0;
            ASSERT_EQ(bytes[at], expected) << "at " << at;
        }
    }
}

TEST(ScreenImageCodec, AShortHeaderCopiesNothing) {
    DisplayMemory memory;
    EXPECT_FALSE(decode_screen_image(Bytes{0xFD, 0x00, 0xB8}, memory, 0));
    EXPECT_FALSE(decode_screen_image(Bytes{}, memory, 0));
    for (const auto byte : memory.bytes()) ASSERT_EQ(byte, 0);
}

TEST(ScreenImageCodec, AnEncodedPictureStoreDecodesToTheSameBytes) {
    DisplayMemory memory;
    // Steps of 7 run through all 256 byte values before repeating. Memory below the store stays 0,
    // so the full comparison at the end also catches a decode that starts too early.
    for (int at = kPictureStoreOffset; at < kDisplayBytes; ++at) memory.set_byte(at, at * 7 % 256);
    const Bytes image =
        encode_screen_image(memory, kColourSegment, kPictureStoreOffset, kPictureStoreBytes);
    ASSERT_EQ(image.size(), kScreenImageHeaderBytes + kPictureStoreBytes);
    DisplayMemory decoded;
    ASSERT_TRUE(decode_screen_image(image, decoded, kPictureStoreOffset));
    EXPECT_TRUE(std::equal(memory.bytes().begin(), memory.bytes().end(), decoded.bytes().begin()));
}

}  // namespace
}  // namespace glyphora
