/*
 * Fills a directory with whole, cut-off, still owned and unrelated files, runs the recovery over
 * it once, and compares what is left with the table. Each whole picture is made by the program's
 * own encoder from a glyph of its own, so a recovered file can be matched to its source by
 * content, its name being new.
 */
#include "core/rescue_recovery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/display_memory.h"
#include "core/screen_image_codec.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

using testing::names_in;

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

std::vector<std::uint8_t> picture_image(std::uint8_t glyph) {
    DisplayMemory memory;
    memory.fill_cells(kPictureStoreOffset, glyph, 0x1F);
    return encode_screen_image(memory, kColourSegment, kPictureStoreOffset, kPictureStoreBytes);
}

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What a killed autosave leaves where the file system has no unnamed files, and what an older
// version of the program left: a whole picture becomes a rescue file the start names; a piece
// of one goes; a running writer's file and anything else stay.
TEST(RescueRecovery, AKilledAutosavesTemporaryBecomesARescueFile) {
    TemporaryDirectory directory;
    const std::string ended = std::to_string(1 << 23);  // beyond the largest process number
    // The parent is a live process other than this one, so its number stands for a writer still at
    // work.
    const std::string running = std::to_string(::getppid());
    const auto whole = picture_image('W');
    const auto older = picture_image('O');
    // The header still promises the full picture, but the bytes stop at 9000, as after a write cut
    // short.
    const auto piece = std::vector<std::uint8_t>(whole.begin(), whole.begin() + 9000);
    const struct {
        std::string name;
        std::vector<std::uint8_t> bytes;
        bool stays;
    } cases[] = {
        {".glyphora-" + ended + "-1.tmp", whole, false},
        {".RESCUE-20261201-100000.BAN.autosave.tmp", older, false},
        {".glyphora-" + ended + "-2.tmp", piece, false},
        {".glyphora-" + running + "-3.tmp", whole, true},
        {"notes.tmp", whole, true},
    };
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const auto& c : cases) {
        std::ofstream(directory.path() / c.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        // Set after the stream has closed, because writing would move the time forward again.
        fs::last_write_time(directory.path() / c.name, long_ago);
    }
    const RescuePlaces places(directory.path(), {});
    ASSERT_NE(places.rescue_directory(), nullptr);
    const auto made = recover_rescue_temporaries(*places.rescue_directory());

    ASSERT_EQ(made.size(), 2u);
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const auto& file : made) {
        EXPECT_TRUE(is_rescue_file_name(file.filename().string())) << file;
        EXPECT_EQ(fs::last_write_time(file), long_ago) << "it sorts by when it was written";
        pictures.push_back(read_file(file));
    }
    // Matched by content, so the order in which the recovery returns its files does not matter.
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), whole), pictures.end());
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), older), pictures.end());
    for (const auto& c : cases) EXPECT_EQ(fs::exists(directory.path() / c.name), c.stays) << c.name;
    EXPECT_EQ(list_rescue_files(directory.path()).size(), 2u);
    // Five files went in: two became rescue files, the piece was removed and two stayed, which
    // leaves four.
    EXPECT_EQ(names_in(directory.path()).size(), 4u) << "two rescue files and the two that stay";
}

}  // namespace
}  // namespace glyphora
