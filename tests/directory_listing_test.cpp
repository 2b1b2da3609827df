/*
 * Checks the directory listing as it appears on the console: the directory line, then entries of
 * 18 columns, four to a row, then the free space. The first tests check the text of single
 * entries, the next ones lay out made-up entries on a cleared screen, and the last ones list real
 * temporary directories through FileSystem. Row numbers matter throughout, because a line break
 * too many or too few moves everything below it.
 */
#include "files/directory_listing.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/dos_name.h"
#include "core/failure.h"
#include "support/picture_files.h"
#include "support/scenario.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

// Reads back through the console, so row and column count from 1 as they do for set_cursor.
std::string screen_text(const Console& console, int row, int column, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c)
        text.push_back(static_cast<char>(console.screen_char(row, c)));
    return text;
}

// Makes plain files F1.DMP, F2.DMP and so on without touching the disk. The number in the name
// tells where in the listing an entry belongs.
std::vector<DirectoryEntry> numbered_entries(int count) {
    std::vector<DirectoryEntry> entries;
    for (int n = 1; n <= count; ++n) {
        std::string name = "F";
        name += std::to_string(n);
        entries.push_back({name, "DMP", false, {}});
    }
    return entries;
}

// The memory stands before the console because members are built in that order and the console is
// built on the memory.
struct ListingFixture : ::testing::Test {
    DisplayMemory memory;
    Console console{memory};
    void SetUp() override {
        // The order matters: clear_screen fills with the current colours and puts the cursor in
        // the top left corner, so the colours come before it and the start row after it.
        console.set_colours(7, 0);
        console.clear_screen();
        console.set_cursor(4, 1);
    }
};

TEST(ListingEntry, EighteenColumnsInTheDosLayout) {
    // The name is padded to 8 columns, the dot and extension take 4, and "<DIR> " or blanks take
    // the last 6. Without an extension the dot is left out too, but its columns stay.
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
    // More than 32 bits can hold, so a narrower number on the way would show a wrong figure.
    EXPECT_EQ(free_space_text(5'000'000'000ULL), " 5000000000 Bytes frei");
}

TEST_F(ListingFixture, FourEntriesToARowAtColumnsOneNineteenThirtySevenFiftyFive) {
    // Four entries take 4 x 18 = 72 columns. A fifth would need columns 73 to 90, so it opens row
    // 5.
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
    // The fourth entry already ends its row, and the line break after the last entry then adds the
    // empty one.
    EXPECT_EQ(console.cursor_row(), 6);
    EXPECT_EQ(screen_text(console, 5, 1, 80), std::string(80, ' '));
}

TEST_F(ListingFixture, LongListingsScrollTheScreen) {
    // 25 rows of entries from row 4 and the empty row: six rows scroll off the top.
    write_listing_entries(console, numbered_entries(100));
    EXPECT_EQ(console.cursor_row(), 24);
    // Entries from row 4 put F1, F5, F9 and F13 at the start of rows 4 to 7. Six rows scroll off,
    // so F13 comes to row 1. F100 moves from row 28 to row 22 in the same way.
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
    // The directory line is written before the search fails, so it stays on the screen with
    // nothing below it.
    const std::string line = files.directory_line();
    EXPECT_EQ(screen_text(console, 3, 1, static_cast<int>(line.size())), line);
    EXPECT_EQ(console.screen_char(4, 1), ' ');
}

TEST(DirectoryListing, ShowsTheAbsoluteDirectoryAndTheRealFreeSpace) {
    testing::TemporaryDirectory directory;
    testing::write_bytes(directory.path() / "pic.dmp", "x");
    // A relative path goes in, so that the full path on the screen must have been worked out by
    // the program.
    const auto relative = std::filesystem::relative(directory.path());
    ASSERT_TRUE(relative.is_relative());
    const FileSystem files(relative);
    DisplayMemory memory;
    Console console(memory);
    console.clear_screen();
    console.set_cursor(3, 1);
    write_directory_listing(console, files, "*.dmp");

    // The expected line is the canonical path in capitals, with backslashes and "C:" in front.
    std::string dos_path = std::filesystem::canonical(directory.path()).string();
    for (char& c : dos_path) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
    const std::string line = "C:" + dos_path;
    // The check below reads one column more than the line, to see that it ends there, and that
    // column must still be on the row.
    ASSERT_LT(line.size(), 80u);
    EXPECT_EQ(screen_text(console, 3, 1, static_cast<int>(line.size()) + 1), line + " ");
    EXPECT_EQ(screen_text(console, 4, 1, 18), "PIC     .DMP      ");

    // The single entry stands on row 4, which leaves row 5 for the free space. Reading by words
    // skips the blanks around the number.
    std::istringstream free_row(screen_text(console, 5, 1, 80));
    std::uint64_t shown = 0;
    std::string bytes_word, frei_word;
    free_row >> shown >> bytes_word >> frei_word;
    EXPECT_EQ(bytes_word + " " + frei_word, "Bytes frei");
    struct statvfs status {};
    ASSERT_EQ(::statvfs(directory.path().c_str(), &status), 0);
    // The cast comes before the multiplication, so the product is worked out in 64 bits.
    const std::uint64_t real = static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
    constexpr std::uint64_t kOthersWriting = 64u << 20;  // the disk is shared while tests run
    EXPECT_LE(shown, real + kOthersWriting);
    // The margin is added to the shown value instead of taken from the real one, because an
    // unsigned difference would wrap round on a nearly full disk.
    EXPECT_GE(shown + kOthersWriting, real);
}

TEST(DirectoryListing, InADeepDirectoryTheEntriesStillStartOnTheRowAfterTheDirectoryLine) {
    testing::TemporaryDirectory directory;
    auto deep = directory.path();
    // Five names of 28 characters and their separators make 145, more than a row holds. The line
    // must therefore be shortened, or it would wrap and push the entries down.
    for (int n = 0; n < 5; ++n) deep /= "a_rather_long_directory_name";
    std::filesystem::create_directories(deep);
    testing::write_bytes(deep / "pic.dmp", "x");
    DisplayMemory memory;
    Console console(memory);
    console.clear_screen();
    console.set_cursor(3, 1);
    write_directory_listing(console, FileSystem(deep), "*.DMP");
    EXPECT_EQ(screen_text(console, 3, 1, 6), "C:\\...");
    EXPECT_EQ(screen_text(console, 4, 1, 18), "PIC     .DMP      ");
}

TEST(DirectoryListing, TheOrderAndTheAliasesDoNotDependOnTheOrderOfCreation) {
    // Alpha.dmp and ALPHA.DMP differ only in case, and the two long names share their beginning,
    // so their short names would clash. This needs a file system that tells upper from lower case.
    const std::vector<std::string> names = {"zeta.dmp",       "Alpha.dmp", "longname_b.dmp",
                                            "longname_a.dmp", "ALPHA.DMP", "m.dmp"};
    // Each call creates the files in a new directory, in the order given. Pairing the short name
    // with the real one means that two files swapping aliases is noticed, even if the list of
    // aliases stays the same.
    const auto listing_after_creating = [](auto first, auto last) {
        testing::TemporaryDirectory directory;
        for (auto name = first; name != last; ++name)
            testing::write_bytes(directory.path() / *name, *name);
        std::vector<std::string> listed;
        for (const DirectoryEntry& entry : FileSystem(directory.path()).list("*.DMP"))
            listed.push_back(ShortName{entry.name, entry.extension}.text() + "=" +
                             entry.real_path.filename().string());
        return listed;
    };
    const auto forwards = listing_after_creating(names.begin(), names.end());
    // Makes sure that none of the clashing names was dropped, which equal lists alone would not
    // show.
    EXPECT_EQ(forwards.size(), names.size());
    EXPECT_EQ(listing_after_creating(names.rbegin(), names.rend()), forwards);
}

}  // namespace
}  // namespace glyphora
