#include "core/rescue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "app/rescue_notice.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;
using Clock = Rescue::Clock;

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> rescue_files(const fs::path& directory) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path());
    return files;
}

PictureBytes picture_of(std::uint8_t value) {
    PictureBytes picture;
    picture.fill(value);
    return picture;
}

// The picture a rescue file loads back as.
PictureBytes loaded(const fs::path& file) {
    DisplayMemory memory;
    EXPECT_TRUE(decode_screen_image(read_file(file), memory, kPictureStoreOffset));
    PictureBytes picture;
    std::copy_n(memory.bytes().begin() + kPictureStoreOffset, kPictureStoreBytes, picture.begin());
    return picture;
}

TEST(Rescue, WritesTheUnsavedPictureAsABannerImageAndThenReplacesOnlyItsOwnFile) {
    TemporaryDirectory directory;
    Rescue rescue(directory.path(), {});
    EXPECT_FALSE(rescue.write()) << "nothing changed, nothing to rescue";
    EXPECT_TRUE(rescue_files(directory.path()).empty());

    rescue.picture_changed(picture_of('a'));
    const auto first = rescue.write();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parent_path(), directory.path());
    EXPECT_EQ(first->filename().string().rfind("RESCUE-", 0), 0u);
    const auto bytes = read_file(*first);
    ASSERT_EQ(bytes.size(), 24007u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7),
              (std::vector<std::uint8_t>{0xFD, 0x00, 0xB8, 0x40, 0x1F, 0xC0, 0x5D}));
    EXPECT_EQ(loaded(*first), picture_of('a'));

    rescue.picture_changed(picture_of('b'));
    EXPECT_EQ(rescue.write(), first) << "the same file, replaced";
    EXPECT_EQ(loaded(*first), picture_of('b'));
    EXPECT_EQ(rescue_files(directory.path()).size(), 1u) << "no temporary file is left";

    rescue.picture_kept();
    EXPECT_FALSE(rescue.write()) << "saved or loaded: nothing to rescue";
    rescue.remove_own_file();
    EXPECT_TRUE(rescue_files(directory.path()).empty());
}

TEST(Rescue, TheSignalPathWritesThePictureKeptReady) {
    TemporaryDirectory directory;
    Rescue rescue(directory.path(), {});
    EXPECT_FALSE(rescue.write_from_signal());
    rescue.picture_changed(picture_of('s'));
    EXPECT_TRUE(rescue.write_from_signal());
    const auto files = rescue_files(directory.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(loaded(files[0]), picture_of('s'));
}

TEST(Rescue, AMissingDirectoryFallsBack) {
    TemporaryDirectory fallback;
    Rescue rescue("/nonexistent/state", fallback.path());
    rescue.picture_changed(picture_of('f'));
    const auto file = rescue.write();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->parent_path(), fallback.path());
}

TEST(Rescue, AutosaveIsDueASecondAfterAChangeAndAtMostEveryThirtySeconds) {
    TemporaryDirectory directory;
    Rescue rescue(directory.path(), {});
    EXPECT_FALSE(rescue.autosave_due()) << "nothing to save: no wake-up";
    const Clock::time_point start = Clock::now();
    rescue.picture_changed(picture_of(1), start);
    EXPECT_EQ(rescue.autosave_due(), start + Rescue::kPause);
    rescue.autosave();
    EXPECT_FALSE(rescue.autosave_due()) << "written: nothing more to do";
    ASSERT_TRUE(rescue.write()) << "the autosave's file, after its flush";
    EXPECT_EQ(loaded(*rescue.write()), picture_of(1));
    EXPECT_EQ(rescue_files(directory.path()).size(), 1u) << "nothing left of the autosave";
    rescue.picture_changed(picture_of(2), start + std::chrono::seconds(2));
    const auto due = rescue.autosave_due();
    ASSERT_TRUE(due);
    EXPECT_GE(*due, start + Rescue::kAutosaveInterval);
    rescue.picture_kept();
    EXPECT_FALSE(rescue.autosave_due());
}

TEST(RescueNotice, CountsRecentRescueFilesAndNamesTheNewest) {
    TemporaryDirectory directory;
    EXPECT_FALSE(earlier_rescues_line(directory.path()));
    std::ofstream(directory.path() / "RESCUE-20261201-100000.BAN") << "picture";
    std::ofstream(directory.path() / "RESCUE-20261202-100000.BAN");  // empty: not counted
    std::ofstream(directory.path() / "OTHER.BAN") << "picture";
    const auto old_file = directory.path() / "RESCUE-20200101-100000.BAN";
    std::ofstream(old_file) << "picture";
    fs::last_write_time(old_file, fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
    const auto line = earlier_rescues_line(directory.path());
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("a rescued picture is in"), std::string::npos) << *line;
    EXPECT_NE(line->find("glyphora " + (directory.path() / "RESCUE-20261201-100000.BAN").string()),
              std::string::npos)
        << *line;
}

}  // namespace
}  // namespace glyphora
