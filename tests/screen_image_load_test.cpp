/*
 * Loads screen image files into a scenario's display memory and checks which bytes change, where
 * they land and how failures end. The fixture blanks memory and keeps a copy; the tests then write
 * files, load them through the editor and compare memory with that copy or with the file's data.
 * The edit window is compared separately, because a successful load refreshes it from the view
 * line.
 */
#include "files/screen_image_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/failure.h"
#include "core/screen_image.h"
#include "support/failure_code.h"
#include "support/picture_files.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using testing::patterned_cells;
using testing::screen_image_bytes;

class ImageLoad : public ::testing::Test {
  protected:
    ImageLoad() {
        // Both steps run before each test body, so `before` describes blank memory until a test
        // takes a new copy.
        s.machine.memory.blank_fill();
        const auto bytes = s.machine.memory.bytes();
        before.assign(bytes.begin(), bytes.end());
    }

    void write(const char* name, const std::vector<std::uint8_t>& bytes) {
        testing::write_bytes(s.directory.path() / name, bytes);
    }

    // Copies the range out, so the result keeps its values when memory changes later. The range
    // must lie inside memory, as nothing here clips it.
    std::vector<std::uint8_t> memory(int first, int count) const {
        const auto bytes = s.machine.memory.bytes();
        return {bytes.begin() + first, bytes.begin() + first + count};
    }

    // Fails the test unless memory outside [first, first + count) is as it was.
    void expect_unchanged_outside(int first, int count) const {
        const auto bytes = s.machine.memory.bytes();
        for (int offset = 0; offset < kDisplayBytes; ++offset) {
            if (offset >= first && offset < first + count) continue;
            if (offset >= kEditWindowOffset && offset < kEditWindowOffset + kEditWindowBytes)
                continue;  // refreshed from the store
            // The assertion ends this helper at the first differing byte, so one misplaced load
            // doesn't report thousands of offsets; the calling test goes on.
            ASSERT_EQ(bytes[offset], before[offset]) << "offset " << offset;
        }
    }

    int failure_of(void (*loader)(Editor&, std::string_view), const char* name) {
        return glyphora::testing::failure_of([&] { loader(s.editor, name); });
    }

    testing::Scenario s;
    std::vector<std::uint8_t> before;
};

TEST_F(ImageLoad, DmpLandsAtTheViewLineWhateverLineItWasSavedFrom) {
    // Saved from picture line 40, loaded while the view line is 50: picture lines 1-25.
    const auto picture = patterned_cells(kPictureStoreBytes, 1);
    std::copy(picture.begin(), picture.end(),
              s.machine.memory.bytes().begin() + kPictureStoreOffset);
    write_screen_image(s.machine, "PIC.DMP", picture_line_offset(40), 4000);
    s.machine.memory.blank_fill();
    s.editor.view.line = 50;
    load_dmp_image(s.editor, "PIC     .DMP");
    const auto lines_40_to_64 = std::vector<std::uint8_t>(
        picture.begin() + store_offset_of(40), picture.begin() + store_offset_of(40) + 4000);
    EXPECT_EQ(memory(8000, 4000), lines_40_to_64);
    EXPECT_EQ(memory(kEditWindowOffset, kEditWindowBytes),
              std::vector<std::uint8_t>(lines_40_to_64.begin(),
                                        lines_40_to_64.begin() + kEditWindowBytes));
    expect_unchanged_outside(8000, 4000);
    EXPECT_EQ(s.editor.view.line, 50);
}

TEST_F(ImageLoad, ImagesRunningPastTheEndOfMemoryAreCutThere) {
    const struct {
        const char* what;
        bool banner;
        int view_line;
        int data_bytes;
    } cases[] = {
        {"DMP at view line 176", false, 176, 4000},
        {"DMP at view line 182", false, 182, 4000},
        {"BANNER image under a DMP name", false, 100, 24000},
        {"foreign image of 65535 bytes", true, 50, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto data = patterned_cells(c.data_bytes, 5);
        write("BIG.IMG", screen_image_bytes(0, data));
        s.editor.view.line = c.view_line;
        const int destination = c.banner ? kPictureStoreOffset : c.view_line * kLineBytes;
        (c.banner ? load_banner_image : load_dmp_image)(s.editor, "BIG.IMG");
        const int fits = kDisplayBytes - destination;
        EXPECT_EQ(memory(destination, fits),
                  std::vector<std::uint8_t>(data.begin(), data.begin() + fits));
        expect_unchanged_outside(destination, fits);
        EXPECT_EQ(memory(kEditWindowOffset, kEditWindowBytes),
                  memory(c.view_line * kLineBytes, kEditWindowBytes));
        // The memory left by this case becomes the reference for the next, since the cases share
        // one scenario and nothing is blanked in between.
        const auto bytes = s.machine.memory.bytes();
        before.assign(bytes.begin(), bytes.end());
    }
}

TEST_F(ImageLoad, ShortImagesFailWith54AfterTheBytesThatWereThere) {
    // Five bytes are less than the seven-byte header, so the load fails before it has a length and
    // leaves memory alone.
    write("TINY.DMP", {0xFD, 0x00, 0xB8, 0x40, 0x1F});
    EXPECT_EQ(failure_of(load_dmp_image, "TINY.DMP"), failure_code::kBadFileMode);
    expect_unchanged_outside(0, 0);

    // Just 100 of the 4000 announced bytes follow the header. They are copied to 8000 before the
    // failure and stay there; nothing rolls them back.
    auto image = screen_image_bytes(8000, patterned_cells(100, 9), 4000);
    write("CUT.BAN", image);
    EXPECT_EQ(failure_of(load_banner_image, "CUT.BAN"), failure_code::kBadFileMode);
    EXPECT_EQ(memory(8000, 100), patterned_cells(100, 9));
    expect_unchanged_outside(8000, 100);
    // the window was not refreshed: the load failed before that
    EXPECT_EQ(memory(kEditWindowOffset, kEditWindowBytes),
              std::vector<std::uint8_t>(before.begin() + kEditWindowOffset,
                                        before.begin() + kEditWindowOffset + kEditWindowBytes));
}

TEST_F(ImageLoad, MissingFilesDirectoriesAndEmptyNames) {
    std::filesystem::create_directory(s.directory.path() / "SUB.DMP");
    EXPECT_EQ(failure_of(load_dmp_image, "NONE.DMP"), failure_code::kFileNotFound);
    EXPECT_EQ(failure_of(load_banner_image, "NONE.BAN"), failure_code::kFileNotFound);
    EXPECT_NE(failure_of(load_dmp_image, "SUB     .DMP"), 0);
    EXPECT_NE(failure_of(load_dmp_image, " 1234567 Bytes"), 0);  // the free-space row
    s.machine.memory.put_cell(0, 9, 'W', 0x4E);  // the window differs from the store
    // An empty name counts as nothing to load rather than as a missing file: no failure, and no
    // refresh that would wipe out the W.
    EXPECT_EQ(failure_of(load_dmp_image, ""), 0);
    EXPECT_EQ(failure_of(load_banner_image, ""), 0);
    EXPECT_EQ(s.char_at(0, 9), 'W');  // nothing was refreshed
}

TEST_F(ImageLoad, BannerSavedAndLoadedBackIsIdenticalInAllBytes) {
    auto picture = s.machine.memory.bytes().subspan(kPictureStoreOffset);
    const auto data = patterned_cells(kPictureStoreBytes, 3);
    std::copy(data.begin(), data.end(), picture.begin());
    write_screen_image(s.machine, "ROUND.BAN", kPictureStoreOffset, kPictureStoreBytes);
    s.machine.memory.blank_fill();
    s.editor.view.line = 120;
    load_banner_image(s.editor, "round.ban");
    EXPECT_EQ(memory(kPictureStoreOffset, kPictureStoreBytes), data);
    EXPECT_EQ(memory(kEditWindowOffset, kEditWindowBytes), memory(120 * 160, kEditWindowBytes));
}

}  // namespace
}  // namespace glyphora
