// The readers and writers of the picture formats, in round trips and on bad input.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "codecs/ansi_export.h"
#include "codecs/ansi_reader.h"
#include "codecs/binary_text.h"
#include "codecs/editor_page.h"
#include "codecs/picture_encoders.h"
#include "codecs/plain_export.h"
#include "codecs/sauce.h"
#include "codecs/scene_text.h"
#include "codecs/screen_image_readers.h"
#include "codecs/utf8_text.h"
#include "codecs/xbin_reader.h"
#include "export_pictures.h"

namespace glyphora {
namespace {

using testing::CellValue;

// A plain literal is measured up to its first zero byte, so zero bytes have to be appended
// separately.
FileBytes bytes_of(std::string_view text) {
    return FileBytes(text.begin(), text.end());
}

// Gives the picture's lines as character and attribute bytes in turn, so comparing two of these
// strings compares colours too.
std::string picture_store(const DisplayMemory& memory) {
    return testing::range_cells(memory, {1, kPictureLines});
}

// Encodes the whole picture, which lets a single comparison of bytes stand for a comparison of two
// pictures.
FileBytes banner_of(const DisplayMemory& memory) {
    return encode_banner({memory, {1, kPictureLines}, "", kColourSegment});
}

// The picture's page as the editor holds it.
DisplayMemory page_of(const DecodedPicture& picture) {
    return editor_page_memory(picture.cells());
}

// Column and row both count from 0, unlike the line numbers of a save range, which start at 1.
int glyph_at(const DecodedPicture& picture, int x, int row) {
    return testing::glyph_at(picture.cells(), x, row);
}

// Characters 32-254 only (no control codes), every attribute.
DisplayMemory printable_picture() {
    DisplayMemory memory;
    // 7 and 256 have no common factor, so the attribute runs through all 256 values before it
    // repeats. Cell 223 is back at character 32, now with attribute 1561 % 256 = 25.
    testing::fill_picture(memory, [](int k) { return CellValue{32 + k % 223, (k * 7) % 256}; });
    return memory;
}

TEST(PictureRoundTrips, BannerThroughAnsiGivesTheSameBanner) {
    const DisplayMemory original = printable_picture();
    // Control codes are kept out of this picture because an ANSI stream gives bytes such as ESC
    // and the line ends a meaning of their own, and they would not come back as cells.
    const auto ansi = ansi_file_bytes(store_lines(original, {1, kPictureLines}));
    const auto picture = read_ansi(ansi);
    EXPECT_EQ(banner_of(page_of(picture)), banner_of(original));
    EXPECT_EQ(picture.lines_used(), kPictureLines);
    EXPECT_TRUE(picture.warnings.empty());
}

// Crosses the two formats: what was read from binary text is written as a banner and the other way
// round. Each result is compared with the file written straight from the original, so a reader
// cannot hide behind its own writer.
TEST(PictureRoundTrips, BinaryTextAndBannerHoldTheSameCells) {
    const DisplayMemory original = testing::every_byte_picture();
    const auto all = store_lines(original, {1, kPictureLines});
    const auto from_bin = read_binary_text(binary_text_bytes(all));
    EXPECT_EQ(banner_of(page_of(from_bin)), banner_of(original));
    const auto from_banner = read_screen_image_file(banner_of(original));
    EXPECT_EQ(binary_text_bytes(from_banner.cells()), binary_text_bytes(all));
    EXPECT_EQ(from_bin.lines_used(), kPictureLines);
    EXPECT_EQ(from_banner.lines_used(), kPictureLines);
}

TEST(PictureRoundTrips, TextFormsKeepTheCharacters) {
    DisplayMemory original;
    original.blank_fill();
    // Every byte but 0 (a blank in UTF-8 text) and the ones text gives a meaning: tab, the
    // line ends and SUB.
    testing::fill_picture(original, [](int k) {
        // Runs through 1 to 255 and starts again; k = 8 would give 9, the tab, and so becomes "#".
        const int c = 1 + k % 255;
        // Text carries no colour, so the cells get the blank fill's attribute, the one a page read
        // back from text has as well.
        return CellValue{c == 9 || c == 10 || c == 13 || c == 26 ? '#' : c, kBlankFillAttribute};
    });
    const SaveRange range{1, kPictureLines};
    const auto from_text = read_utf8_text(utf8_text_bytes(store_lines(original, range)));
    EXPECT_EQ(picture_store(page_of(from_text)), picture_store(original));
    EXPECT_TRUE(from_text.warnings.empty());
    const auto from_ascii = read_scene_text(ascii_file_bytes(original, range));
    EXPECT_EQ(from_ascii.lines_used(), kPictureLines);
    EXPECT_EQ(from_ascii.line_ends, "CR LF");
    const std::string store = picture_store(original);
    const std::string from_store = picture_store(page_of(from_ascii));
    // Steps over the attribute bytes: this form is held to its characters only, while the UTF-8
    // form above has to match in full.
    for (std::size_t at = 0; at < store.size(); at += 2)
        ASSERT_EQ(from_store[at], store[at]) << "glyph at " << at / 2;
}

TEST(PictureRoundTrips, DmpHoldsOneScreenFromLineOne) {
    const DisplayMemory original = testing::every_byte_picture();
    const auto picture = read_screen_image_file(encode_dmp({original, {5, 5}, "", kColourSegment}));
    EXPECT_EQ(testing::range_cells(page_of(picture), {1, 25}),
              testing::range_cells(original, {5, 29}));
    EXPECT_EQ(picture.lines_used(), 25);
}

TEST(Utf8Text, LineEndsTabsAndUnmappedCharacters) {
    // The literal is split after the byte order mark because the "a" would otherwise be read as
    // another digit of the hex escape. The mark itself gives no cell, the tab moves from column 1
    // to column 8, and CR LF counts as one line end.
    const auto picture =
        read_utf8_text(bytes_of("\xEF\xBB\xBF"
                                "a\tb\r\n\xE2\x96\x91\xE2\x82\xAC\xFF\xC0\xAF\n"));
    EXPECT_EQ(glyph_at(picture, 0, 0), 'a');
    EXPECT_EQ(glyph_at(picture, 8, 0), 'b');
    EXPECT_EQ(glyph_at(picture, 0, 1), 0xB0);  // light shade
    EXPECT_EQ(glyph_at(picture, 1, 1), '?');   // the euro sign
    EXPECT_EQ(glyph_at(picture, 2, 1), '?');   // a malformed byte
    EXPECT_EQ(glyph_at(picture, 3, 1), '?');   // an overlong "/", two bytes
    EXPECT_EQ(glyph_at(picture, 4, 1), '?');
    // The line end after the last character does not open a third line.
    EXPECT_EQ(picture.lines_used(), 2);
    // The euro sign counts once although it takes three bytes; the lone 0xFF and the two bytes of
    // the overlong form count once each, which makes 4.
    EXPECT_EQ(picture.warnings,
              std::vector<std::string>{"4 characters without a code page 437 glyph became \"?\""});
}

TEST(Utf8Text, WrittenLinesLoseTheirTrailingBlanks) {
    DisplayMemory memory;
    memory.blank_fill();
    memory.put_cell(0, display_line_of(1), 0xDB, 0x1F);
    memory.put_cell(2, display_line_of(1), 'x', 0x1F);
    EXPECT_EQ(testing::text_of(utf8_text_bytes(store_lines(memory, {1, 2}))), "\xE2\x96\x88 x\n\n");
}

TEST(BinaryText, SauceWidthAndHalfCells) {
    FileBytes file;
    for (int i = 0; i < 60; ++i) {
        file.push_back(static_cast<std::uint8_t>('a' + i % 26));
        file.push_back(0x1E);
    }
    FileBytes with_sauce = file;
    // For binary text the file type holds half the width, so 10 means 20 columns, and the 60 cells
    // make 3 lines. Row 1 therefore starts with cell 20.
    append_sauce(with_sauce, {.data_type = sauce_type::kBinaryText, .file_type = 10});  // 20 wide
    const auto narrow = read_binary_text(with_sauce);
    EXPECT_EQ(glyph_at(narrow, 0, 1), 'a' + 20);
    EXPECT_EQ(narrow.grid.columns(), 20);
    EXPECT_EQ(narrow.lines_used(), 3);

    // There is no SAUCE record here, so the reader's own width applies and the 60 cells fit on one
    // line. The 121st byte is a character without an attribute; it adds no cell, only a warning.
    file.push_back('z');
    const auto odd = read_binary_text(file);
    EXPECT_EQ(odd.lines_used(), 1);
    EXPECT_EQ(odd.warnings,
              std::vector<std::string>{"the last byte is half a cell and was left out"});
}

// A record at the SAUCE 00 layout's offsets, with its comment block, read back whole.
TEST(Sauce, AppendedRecordHasTheLayoutAndReadsBack) {
    FileBytes file = bytes_of("art");
    const Sauce record{.title = "A title longer than the thirty-five bytes",
                       .author = "Author",
                       .group = "Group",
                       .date = "20261224",
                       .file_size = 999,  // not used: the content's size is written
                       .data_type = sauce_type::kCharacter,
                       .file_type = sauce_type::kAnsiFile,
                       .info1 = 132,
                       .info2 = 300,
                       .flags = sauce_flags(true, 9, 2),
                       .font_name = "IBM VGA",
                       .comments = {"first line", "second"}};
    append_sauce(file, record);
    // Three bytes of content, the end-of-file byte, the five letters "COMNT", two comment lines of
    // fixed size and then the record.
    ASSERT_EQ(file.size(), 3u + 1 + 5 + 2 * kSauceCommentBytes + kSauceRecordBytes);
    EXPECT_EQ(file[3], kEndOfFileByte);
    EXPECT_EQ(testing::text_of(std::span(file).subspan(4, 15)), "COMNTfirst line");
    // Offsets count from the start of the record, which is the last kSauceRecordBytes of the file.
    const auto at = [&](std::size_t offset) {
        return file[file.size() - kSauceRecordBytes + offset];
    };
    const auto text_at = [&](std::size_t offset, std::size_t size) {
        return testing::text_of(
            std::span(file).subspan(file.size() - kSauceRecordBytes + offset, size));
    };
    EXPECT_EQ(text_at(0, 7), "SAUCE00");
    // The title is cut to its field of 35 bytes, while the shorter author is padded with spaces to
    // 20.
    EXPECT_EQ(text_at(7, 35), "A title longer than the thirty-five");
    EXPECT_EQ(text_at(42, 20), "Author              ");
    EXPECT_EQ(text_at(82, 8), "20261224");
    // The size is 3, that of "art": the record's own 999 is ignored, and neither the end-of-file
    // byte nor the comments are counted.
    EXPECT_EQ(at(90), 3);  // file size, little-endian
    EXPECT_EQ(at(91), 0);
    EXPECT_EQ(at(94), 1);
    EXPECT_EQ(at(95), 1);
    EXPECT_EQ(at(96), 132);
    // 300 is 0x012C, stored low byte first as 0x2C and 0x01.
    EXPECT_EQ(at(98), 300 & 0xFF);
    EXPECT_EQ(at(99), 300 >> 8);
    EXPECT_EQ(at(104), 2);                    // comment lines
    // The bits add up to 1 + 4 + 16 = 21.
    EXPECT_EQ(at(105), 1 | 2 << 1 | 2 << 3);  // iCE, 9 pixels, square
    // The font name is padded with zeros instead of spaces; the explicit length of 8 keeps the
    // zero in the expected string.
    EXPECT_EQ(text_at(106, 8), std::string("IBM VGA\0", 8));
    EXPECT_EQ(at(127), 0);

    const auto split = split_sauce(file);
    // The content ends before the end-of-file byte, so a reader does not see it as part of the
    // picture.
    EXPECT_EQ(testing::text_of(split.content), "art");
    // Has to stop the test if no record was found, since the checks below dereference it.
    ASSERT_TRUE(split.sauce);
    EXPECT_EQ(split.sauce->title, "A title longer than the thirty-five");
    EXPECT_EQ(split.sauce->group, "Group");
    EXPECT_EQ(split.sauce->file_size, 3u);
    EXPECT_EQ(split.sauce->columns(), 132);
    EXPECT_EQ(split.sauce->info2, 300);
    EXPECT_TRUE(split.sauce->ice());
    EXPECT_EQ(split.sauce->letter_spacing(), 9);
    EXPECT_EQ(split.sauce->aspect_ratio(), 2);
    EXPECT_EQ(split.sauce->font_name, "IBM VGA");
    EXPECT_EQ(split.sauce->comments, (std::vector<std::string>{"first line", "second"}));
}

// An XBin header: width, height, font height, flags.
FileBytes xbin_header(int width, int height, int flags) {
    // Width and height are written low byte first: 300 becomes 0x2C, 0x01. The header is 11 bytes
    // long and has no range check, so larger values lose their upper bits.
    FileBytes header = bytes_of("XBIN\x1a");
    for (int value : {width & 0xFF, width >> 8, height & 0xFF, height >> 8, 16, flags})
        header.push_back(static_cast<std::uint8_t>(value));
    return header;
}

TEST(XBin, PlainAndCompressedGiveTheSameCells) {
    FileBytes plain = xbin_header(4, 2, 0);
    for (int i = 0; i < 8; ++i) {
        plain.push_back(static_cast<std::uint8_t>(i < 4 ? 'A' : 'b' + i));
        plain.push_back(static_cast<std::uint8_t>(i < 4 ? 0x1F : 0x2E));
    }
    // Row 1: four times A in 0x1F; row 2: b+4..b+7 in 0x2E, then two literal cells.
    FileBytes compressed = xbin_header(4, 2, 4);
    // The top two bits of a count byte choose the kind of run and the low six hold its length
    // minus one. 0xC3 repeats one character and attribute 4 times; 0x81 gives one attribute for
    // the 2 characters after it.
    for (int value : {0xC3, int{'A'}, 0x1F, 0x81, 0x2E, 'b' + 4, 'b' + 5})
        compressed.push_back(static_cast<std::uint8_t>(value));
    // 0x01 has no top bits set, so 2 complete cells follow, which fills the row of 4.
    for (int value : {0x01, 'b' + 6, 0x2E, 'b' + 7, 0x2E})
        compressed.push_back(static_cast<std::uint8_t>(value));
    const auto from_plain = read_xbin(plain);
    const auto from_compressed = read_xbin(compressed);
    EXPECT_EQ(binary_text_bytes(from_plain.cells()), binary_text_bytes(from_compressed.cells()));
    EXPECT_EQ(glyph_at(from_plain, 3, 1), 'b' + 7);
    EXPECT_EQ(from_plain.lines_used(), 2);
    EXPECT_TRUE(from_compressed.warnings.empty());
}

TEST(XBin, OwnFontAndPaletteAreSkippedWithWarnings) {
    // The flags announce a palette (1), a font (2) and iCE colours (8).
    FileBytes file = xbin_header(1, 1, 1 | 2 | 8);
    // The palette takes 16 * 3 = 48 bytes and the font 256 characters of 16 bytes. If the reader
    // skipped the wrong amount, the cell would hold 0xAA instead of "Q".
    file.insert(file.end(), 48 + 16 * 256, 0xAA);
    file.push_back('Q');
    file.push_back(0x9C);
    const auto picture = read_xbin(file);
    EXPECT_EQ(glyph_at(picture, 0, 0), 'Q');
    // The high bit of the attribute is kept as it is; the ice flag tells that it means a bright
    // background rather than blinking.
    EXPECT_EQ(picture.cells().attribute(0, 0), 0x9C);
    EXPECT_TRUE(picture.ice);
    EXPECT_EQ(picture.warnings, (std::vector<std::string>{"its own palette is not kept",
                                                          "its own font is not kept"}));
    EXPECT_THROW(read_xbin(bytes_of("XBIN")), DecodeError);
}

TEST(BadInput, TruncatedScreenImagesAreRefused) {
    const DisplayMemory original = testing::every_byte_picture();
    FileBytes banner = banner_of(original);
    banner.resize(1000);
    EXPECT_THROW(read_screen_image_file(banner), DecodeError);
    EXPECT_THROW(read_screen_image_file(bytes_of("\xfd\x00")), DecodeError);
}

using Reader = DecodedPicture (*)(std::span<const std::uint8_t>, const PictureLimits&);

// Random bytes never crash a reader nor leave the picture's bounds.
TEST(BadInput, RandomBytesAndFixtures) {
    const std::pair<const char*, Reader> readers[] = {
        {"ans", read_ansi},       {"bin", read_binary_text},   {"txt", read_utf8_text},
        {"asc", read_scene_text}, {"any txt", read_text_file}, {"ban", read_screen_image_file},
        {"xb", read_xbin},
    };
    // The fixed seed makes a failing round come back on the next run.
    std::mt19937 random(13);
    for (const auto& [name, reader] : readers) {
        for (int round = 0; round < 50; ++round) {
            // Lengths go from 0 to 4999, so an empty file is among the possible inputs.
            FileBytes bytes(static_cast<std::size_t>(random() % 5000));
            for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
            // Random bytes would hardly ever start with the XBin signature, so every other round
            // gets a real header and reaches the code behind that check. Its sizes go up to 299,
            // past the limit of 200 columns, and its flags cover all combinations of the low five
            // bits.
            if (round % 2 == 0 && std::string_view(name) == "xb") {
                const auto header =
                    xbin_header(static_cast<int>(random() % 300), static_cast<int>(random() % 300),
                                static_cast<int>(random() % 32));
                bytes.insert(bytes.begin(), header.begin(), header.end());
            }
            // Refusing the bytes with DecodeError is as good a result as a picture; any other
            // exception fails the test.
            try {
                const PictureLimits limits{200, 200 * 400};
                const auto picture = reader(bytes, limits);
                EXPECT_LE(picture.grid.columns(), limits.columns) << name;
                // A cell takes two bytes, so the limit of 80,000 cells allows 160,000 bytes.
                EXPECT_LE(picture.cells().bytes.size(), limits.cells * 2) << name;
                EXPECT_LE(picture.warnings.size(), 4u) << name;
            } catch (const DecodeError&) {
            }
        }
    }
    for (const char* fixture : {"noise.ans", "noise.bin", "noise.xb"}) {
        std::ifstream in(std::string(GLYPHORA_FIXTURES) + "/random/" + fixture, std::ios::binary);
        const FileBytes bytes{std::istreambuf_iterator<char>(in), {}};
        // A fixture that cannot be opened reads as empty, and without this check the test could
        // pass without having tried it.
        ASSERT_FALSE(bytes.empty()) << fixture;
        const std::string_view name(fixture);
        try {
            // No limits are passed here, so the readers' defaults apply.
            const auto picture = name.ends_with(".ans")   ? read_ansi(bytes)
                                 : name.ends_with(".bin") ? read_binary_text(bytes)
                                                          : read_xbin(bytes);
            EXPECT_LE(picture.lines_used(), 2000) << fixture;
        } catch (const DecodeError&) {
        }
    }
}

}  // namespace
}  // namespace glyphora
