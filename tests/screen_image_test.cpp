/*
 * Writes and reads screen images between display memory and real files in temporary directories,
 * and checks both the file bytes and the memory bytes. Memory starts out with each byte equal to
 * its offset modulo 256, while files made by `image` count from 1 to 251, so a test can tell
 * copied bytes from untouched ones. The last test examines the title image itself instead of the
 * code that loads it.
 */
#include "core/screen_image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "core/failure.h"
#include "core/machine.h"
#include "platform/scripted/scripted_host.h"
#include "support/failure_code.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using glyphora::testing::failure_of;

using testing::TemporaryDirectory;
using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives an empty result, so the tests assert the size before they
// index into it.
Bytes read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Builds a header and its data separately: the length word may promise more than `data_bytes`
// delivers, which is how the tests make truncated files. The offset word stays 0. The data run 1
// to 251 and start again, so byte 3999 is 3999 % 251 + 1 = 235.
Bytes image(int length_word, int data_bytes, std::uint8_t marker = 0xFD) {
    Bytes bytes = {marker,
                   0x00,
                   0xB8,
                   0x00,
                   0x00,
                   static_cast<std::uint8_t>(length_word & 0xFF),
                   static_cast<std::uint8_t>(length_word >> 8)};
    for (int i = 0; i < data_bytes; ++i) bytes.push_back(static_cast<std::uint8_t>(i % 251 + 1));
    return bytes;
}

class ScreenImage : public ::testing::Test {
  protected:
    ScreenImage() {
        for (int offset = 0; offset < kDisplayBytes; ++offset) {
            machine.memory.set_byte(offset, offset % 256);
        }
    }
    std::filesystem::path file(const char* name) const { return directory.path() / name; }

    ScriptedHost host;
    TemporaryDirectory directory;
    TemporaryDirectory program_directory;
    // Built from the host and both directories, so it has to be declared after them.
    Machine machine{host, FileSystem(directory.path()), program_directory.path()};
};

TEST_F(ScreenImage, HeaderHoldsMarkerSegmentOffsetAndLengthLittleEndian) {
    write_screen_image(machine, "PIC.DMP", 8000, 4000);
    const auto bytes = read_bytes(file("PIC.DMP"));
    ASSERT_EQ(bytes.size(), 4007u);
    // Segment 0xB800, offset 8000 = 0x1F40 and length 4000 = 0x0FA0, each with its low byte first.
    // The monochrome display below changes the segment to 0xB000.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 7),
              (Bytes{0xFD, 0x00, 0xB8, 0x40, 0x1F, 0xA0, 0x0F}));
    EXPECT_TRUE(std::equal(bytes.begin() + 7, bytes.end(), machine.memory.bytes().begin() + 8000));

    machine.display_kind = DisplayKind::kMonochrome;
    write_screen_image(machine, "MONO.DMP", 0, 2);
    EXPECT_EQ(read_bytes(file("MONO.DMP")), (Bytes{0xFD, 0x00, 0xB0, 0, 0, 2, 0, 0, 1}));
}

TEST_F(ScreenImage, OverwritingALongerFileLeavesExactlyHeaderAndData) {
    write_bytes(file("PIC.DMP"), Bytes(30000, 0xAA));
    // The new image is 7 + 100 bytes, so the old 30000 bytes must be cut off and not merely
    // overwritten at the front.
    write_screen_image(machine, "PIC.DMP", 160, 100);
    EXPECT_EQ(read_bytes(file("PIC.DMP")).size(), 107u);
}

TEST_F(ScreenImage, BytesPastTheEndOfMemoryAreWrittenAsBlankCells) {
    // Memory ends at 32000, so two of the six bytes are real, 254 and 255. The other four become
    // two blank cells, a space with attribute 0x0F. The length word still says 6.
    write_screen_image(machine, "LATE.DMP", 31998, 6);
    EXPECT_EQ(read_bytes(file("LATE.DMP")), (Bytes{0xFD, 0x00, 0xB8, 0xFE, 0x7C, 6, 0, 31998 % 256,
                                                   31999 % 256, 32, 0x0F, 32, 0x0F}));
}

TEST_F(ScreenImage, ReadCopiesTheStoredLengthToTheDestinationWhateverTheHeaderSays) {
    write_bytes(file("FOREIGN.DMP"), image(4, 4, 0x00));  // marker and offset ignored
    read_screen_image(machine, "FOREIGN.DMP", 1000);
    // The bytes on either side of the four keep their old values, which shows that the copy
    // neither starts early nor runs on.
    EXPECT_EQ(machine.memory.byte(999), 999 % 256);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(machine.memory.byte(1000 + i), i + 1);
    EXPECT_EQ(machine.memory.byte(1004), 1004 % 256);
}

TEST_F(ScreenImage, ShortFilesFailWithBadFileMode) {
    const auto before = machine.memory.bytes();
    // `before` looks into live memory, so a real copy is needed to compare with after the loads.
    const Bytes snapshot(before.begin(), before.end());

    write_bytes(file("TINY.DMP"), {0xFD, 0x00, 0xB8, 0x40, 0x1F});
    EXPECT_EQ(failure_of([&] { read_screen_image(machine, "TINY.DMP", 8000); }), 54);
    EXPECT_TRUE(std::equal(snapshot.begin(), snapshot.end(), machine.memory.bytes().begin()));

    // The header promises 4000 bytes and 100 are there. Those 100 reach memory before the failure,
    // and byte 8100 is the first that stays as it was.
    write_bytes(file("CUT.DMP"), image(4000, 100));
    EXPECT_EQ(failure_of([&] { read_screen_image(machine, "CUT.DMP", 8000); }), 54);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(machine.memory.byte(8000 + i), i % 251 + 1);
    EXPECT_EQ(machine.memory.byte(8100), snapshot[8100]);
}

TEST_F(ScreenImage, ALengthPastTheEndOfMemoryCopiesWhatFits) {
    write_bytes(file("BANNER.BAN"), image(24000, 24000));
    read_screen_image(machine, "BANNER.BAN", 29120);  // 2880 bytes fit
    for (int i = 0; i < 2880; ++i) ASSERT_EQ(machine.memory.byte(29120 + i), i % 251 + 1);

    write_bytes(file("HUGE.DMP"), image(0xFFFF, 0xFFFF));
    read_screen_image(machine, "HUGE.DMP", 0);
    // The first load left 2879 % 251 + 1 = 119 in this last byte; 123 shows that the second one
    // filled memory to its end.
    EXPECT_EQ(machine.memory.byte(31999), 31999 % 251 + 1);
}

TEST_F(ScreenImage, MissingOrInvalidNamesFail) {
    // A missing file gives 53, a malformed name 64 and a missing directory 76, so a bad name is
    // told apart from a bad place.
    EXPECT_EQ(failure_of([&] { read_screen_image(machine, "NONE.DMP", 0); }), 53);
    EXPECT_EQ(failure_of([&] { write_screen_image(machine, "PIC.DMP.DMP", 0, 10); }), 64);
    EXPECT_EQ(failure_of([&] { write_screen_image(machine, "TOOLONGNAME.DMP", 0, 10); }), 64);
    EXPECT_EQ(failure_of([&] { write_screen_image(machine, "NODIR/PIC.DMP", 0, 10); }), 76);
}

TEST_F(ScreenImage, TitleScreenIsFoundInTheCurrentThenTheProgramDirectory) {
    load_title_screen(machine, "");  // does nothing
    EXPECT_EQ(machine.memory.byte(0), 0);

    // The name is in neither directory yet, so the search runs through both and fails.
    EXPECT_EQ(failure_of([&] { load_title_screen(machine, "GlYpHrA.OvL"); }), 53);

    write_bytes(program_directory.path() / "GlYpHrA.OvL", image(4000, 4000));
    load_title_screen(machine, "GlYpHrA.OvL");
    EXPECT_EQ(machine.memory.byte(0), 1);
    EXPECT_EQ(machine.memory.byte(3999), 3999 % 251 + 1);
    EXPECT_EQ(machine.memory.byte(4000), 4000 % 256);

    // Two bytes of data tell this file from the one in the program directory: loading the other
    // would turn byte 2 into 3, while this one leaves the 0x77 there.
    write_bytes(file("glyphra.ovl"), image(2, 2, 0xFD));
    machine.memory.set_byte(0, 0x77);
    machine.memory.set_byte(2, 0x77);
    load_title_screen(machine, "GlYpHrA.OvL");  // the current directory's, whatever its case
    EXPECT_EQ(machine.memory.byte(0), 1);
    EXPECT_EQ(machine.memory.byte(2), 0x77);
}

TEST_F(ScreenImage, ImagesRoundTrip) {
    write_screen_image(machine, "GLYPHRA.TMP", 8000, 24000);
    const Bytes store(machine.memory.bytes().begin() + 8000, machine.memory.bytes().end());
    // Overwriting the store makes sure that the comparison sees bytes from the file and not
    // leftovers in memory.
    machine.memory.fill_cells(8000, 'x', 0x11);
    read_screen_image(machine, "glyphra.tmp", 8000);
    EXPECT_TRUE(std::equal(store.begin(), store.end(), machine.memory.bytes().begin() + 8000));
}

TEST(TitleImage, IsOneColourScreenWithRoomForTheStartUpMessages) {
    const auto bytes = read_bytes(GLYPHORA_TITLE_IMAGE);
    ASSERT_EQ(bytes.size(), 4007u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 7),
              (Bytes{0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F}));
    // A cell is two bytes, the character first, and the data follow the seven-byte header: row 24,
    // column 1 is byte 7 + 23 * 160 = 3687.
    const auto character = [&](int row, int column) {  // 1-based
        return bytes[7 + static_cast<std::size_t>((row - 1) * kLineBytes + (column - 1) * 2)];
    };
    for (int column = 1; column <= 40; ++column) EXPECT_EQ(character(24, column), ' ');
    for (int column = 5; column <= 40; ++column) EXPECT_EQ(character(25, column), ' ');
    std::string text;
    for (int cell = 0; cell < 2000; ++cell) text.push_back(static_cast<char>(bytes[7 + 2 * cell]));
    EXPECT_NE(text.find("VERSiON 1.1"), std::string::npos);
}

}  // namespace
}  // namespace glyphora
