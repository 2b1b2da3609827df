/*
 * Tests the chooser's two screen-based steps, reading a field's name and moving the highlight,
 * without running a dialog. Both work from the characters on the console, so the fixture first
 * draws a listing with the real listing functions. The last test ties letter keys to cursor codes.
 */
#include "files/file_chooser.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/console.h"
#include "core/key.h"
#include "files/directory_listing.h"

namespace glyphora {
namespace {

// Five files A-E.DMP as the chooser lists them: rows 4 and 5, then the free-space row 6.
struct FiveFileListing : ::testing::Test {
    // Must be declared before the console, which is constructed on it.
    DisplayMemory memory;
    Console console{memory};
    void SetUp() override {
        console.set_colours(7, 0);
        console.clear_screen();
        console.set_cursor(4, 1);
        std::vector<DirectoryEntry> entries;
        for (const char* name : {"A", "B", "C", "D", "E"})
            entries.push_back({name, "DMP", false, {}});
        write_listing_entries(console, entries);
        // Ten digits matter: the blank, the number and " Bytes " take 18 columns, which puts
        // "frei" at column 19.
        console.write_line(free_space_text(1'234'567'890));  // " 1234567890 Bytes frei"
    }
};

TEST_F(FiveFileListing, FieldNamesAreReadBackFromTheScreen) {
    EXPECT_EQ(field_name(console, {4, 1}), "A       .DMP");
    EXPECT_EQ(field_name(console, {4, 55}), "D       .DMP");
    EXPECT_EQ(field_name(console, {5, 1}), "E       .DMP");
    EXPECT_EQ(field_name(console, {5, 19}), "");
    // A field is read as 12 characters; trailing blanks are dropped, the leading one stays.
    EXPECT_EQ(field_name(console, {6, 1}), " 1234567890");
    EXPECT_EQ(field_name(console, {6, 19}), "frei");
}

TEST_F(FiveFileListing, CursorKeyRules) {
    // Only a move down depends on what the target shows. A move right may enter an empty field.
    const struct {
        Highlight from;
        int code;
        Highlight to;
    } cases[] = {
        {{4, 1}, scan_code::kUp, {4, 1}},  // not above row 4
        {{5, 1}, scan_code::kUp, {4, 1}},
        {{5, 19}, scan_code::kUp, {4, 19}},
        {{4, 1}, scan_code::kLeft, {4, 1}},  // not left of column 1
        {{4, 19}, scan_code::kLeft, {4, 1}},
        {{4, 55}, scan_code::kRight, {4, 55}},  // not right of column 55
        {{4, 37}, scan_code::kRight, {4, 55}},
        {{5, 1}, scan_code::kRight, {5, 19}},  // onto an empty field
        {{4, 1}, scan_code::kDown, {5, 1}},
        {{4, 19}, scan_code::kDown, {4, 19}},  // nothing below
        {{5, 1}, scan_code::kDown, {5, 1}},    // the free-space row starts with a blank
        {{5, 19}, scan_code::kDown, {6, 19}},  // ... but "frei" stands under column 19
        {{6, 19}, scan_code::kDown, {6, 19}},
        {{5, 1}, 'x', {5, 1}},
        {{5, 1}, scan_code::kHome, {5, 1}},
    };
    for (const auto& c : cases) {
        const Highlight to = move_highlight(console, c.from, c.code);
        EXPECT_EQ(to, c.to) << "from " << c.from.row << "," << c.from.column << " code " << c.code;
    }
}

TEST(ChooserKeys, LettersHPKMCarryTheCursorKeyCodes) {
    // The capital letters' character codes equal the cursor scan codes: 'H' is 72, as is cursor
    // up.
    EXPECT_EQ(Key("H").last_code(), scan_code::kUp);
    EXPECT_EQ(Key("P").last_code(), scan_code::kDown);
    EXPECT_EQ(Key("K").last_code(), scan_code::kLeft);
    EXPECT_EQ(Key("M").last_code(), scan_code::kRight);
    EXPECT_EQ(Key::extended(scan_code::kDown).last_code(), scan_code::kDown);
}

}  // namespace
}  // namespace glyphora
