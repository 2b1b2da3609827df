#include "files/directory_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "core/failure.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

std::string screen_text(const Console& console, int row, int column, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c)
        text.push_back(static_cast<char>(console.screen_char(row, c)));
    return text;
}

std::vector<DirectoryEntry> numbered_entries(int count) {
    std::vector<DirectoryEntry> entries;
    for (int n = 1; n <= count; ++n) entries.push_back({"F" + std::to_string(n), "DMP", false, {}});
    return entries;
}

struct ListingFixture : ::testing::Test {
    DisplayMemory memory;
    Console console{memory};
    void SetUp() override {
        console.set_colours(7, 0);
        console.clear_screen();
        console.set_cursor(4, 1);
    }
};

TEST(ListingEntry, EighteenColumnsInTheDosLayout) {
    const struct {
        DirectoryEntry entry;
        const char* text;
    } cases[] = {
        {{"PIC", "DMP", false, {}}, "PIC     .DMP      "},
        {{"SUB", "DMP", true, {}}, "SUB     .DMP<DIR> "},
        {{"README", "", false, {}}, "README            "},
        {{"PICTURES", "", true, {}}, "PICTURES    <DIR> "},
        {{"X", "C", false, {}}, "X       .C        "},
        {{"LONGNA~1", "DMP", false, {}}, "LONGNA~1.DMP      "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listing_entry_text(c.entry), c.text) << c.text;
        EXPECT_EQ(listing_entry_text(c.entry).size(), 18u);
    }
}

TEST(ListingEntry, FreeSpaceLineKeepsLargeNumbers) {
    EXPECT_EQ(free_space_text(0), " 0 Bytes frei");
    EXPECT_EQ(free_space_text(123456), " 123456 Bytes frei");
    EXPECT_EQ(free_space_text(5'000'000'000ULL), " 5000000000 Bytes frei");
}

TEST_F(ListingFixture, FourEntriesToARowAtColumnsOneNineteenThirtySevenFiftyFive) {
    write_listing_entries(console, numbered_entries(5));
    EXPECT_EQ(screen_text(console, 4, 1, 72),
              "F1      .DMP      F2      .DMP      F3      .DMP      F4      .DMP      ");
    EXPECT_EQ(screen_text(console, 5, 1, 18), "F5      .DMP      ");
    EXPECT_EQ(console.cursor_row(), 6);  // one line break after the last entry
    EXPECT_EQ(console.cursor_column(), 1);
    EXPECT_EQ(console.screen_char(6, 1), ' ');
    EXPECT_EQ(memory.read_attr(0, 3), 0x07);
}

TEST_F(ListingFixture, AFullRowIsFollowedByAnEmptyRow) {
    write_listing_entries(console, numbered_entries(4));
    EXPECT_EQ(console.cursor_row(), 6);
    EXPECT_EQ(screen_text(console, 5, 1, 80), std::string(80, ' '));
}

TEST_F(ListingFixture, LongListingsScrollTheScreen) {
    // 25 rows of entries from row 4 and the empty row: six rows scroll off the top.
    write_listing_entries(console, numbered_entries(100));
    EXPECT_EQ(console.cursor_row(), 24);
    EXPECT_EQ(screen_text(console, 1, 1, 4), "F13 ");
    EXPECT_EQ(screen_text(console, 22, 55, 18), "F100    .DMP      ");
    EXPECT_EQ(screen_text(console, 23, 1, 80), std::string(80, ' '));
}

TEST(DirectoryListing, NoMatchFailsWith53AfterTheDirectoryLine) {
    testing::TemporaryDirectory directory;
    const FileSystem files(directory.path());
    DisplayMemory memory;
    Console console(memory);
    console.clear_screen();
    console.set_cursor(3, 1);
    try {
        write_directory_listing(console, files, "*.DMP");
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), failure_code::kFileNotFound);
    }
    const std::string line = files.directory_line();
    EXPECT_EQ(screen_text(console, 3, 1, static_cast<int>(line.size())), line);
    EXPECT_EQ(console.screen_char(4, 1), ' ');
}

}  // namespace
}  // namespace glyphora
