/*
 * Drives load_dialog with scripted keys and clicks and checks the screen, the failures and the
 * picture in memory. The first two tests call the dialog directly, so a Failure comes straight out
 * of it; the last two go through the program's run, where the failure ends up on an error page.
 * Script steps play in order while the code under test waits for input, so a check placed between
 * two keys sees the screen at that moment. The free helpers take row before column, counted from
 * 0; the scenario's char_at and attr_at take column before row, and its screen_text counts rows
 * from 1.
 */
#include "files/load_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/key.h"
#include "core/screen_image.h"
#include "editor/edit_window.h"
#include "support/picture_files.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using testing::Scenario;

using testing::attr_at;
using testing::row_text;

// A key the menu does not know leaves it open, and Escape ends the dialog without a Failure. The
// checks before the first key describe the whole menu, the one after Enter only needs a word of
// it.
TEST(LoadDialog, FormatMenuIgnoresOtherKeysAndEscapeLeavesThePictureAsItWas) {
    Scenario s;
    s.machine.memory.put_cell(5, 10, 'Q', 0x1E);  // painted into the edit window, not yet stored
    s.host
        .then([](const Machine& m) {
            // The frame: rows 2-8, columns 4-52, in 0x0F, its interior blanked.
            EXPECT_EQ(row_text(m, 2, 4, 49), "\xDA" + std::string(47, '\xC4') + "\xBF");
            EXPECT_EQ(row_text(m, 8, 4, 49), "\xC0" + std::string(47, '\xC4') + "\xD9");
            for (int row = 3; row <= 7; ++row) {
                EXPECT_EQ(m.console.screen_char(row, 4), 179) << row;
                EXPECT_EQ(m.console.screen_char(row, 52), 179) << row;
            }
            EXPECT_EQ(row_text(m, 4, 5, 47), std::string(47, ' '));
            EXPECT_EQ(row_text(m, 6, 5, 47), std::string(47, ' '));
            for (int column : {4, 28, 52}) EXPECT_EQ(attr_at(m, 2, column), 0x0F) << column;
            EXPECT_EQ(attr_at(m, 8, 52), 0x0F);
            EXPECT_EQ(row_text(m, 3, 5, 46), " ENTER THE FORMAT OF THE FILE YOU WANT TO LOAD");
            EXPECT_EQ(attr_at(m, 3, 6), 0x0D);
            EXPECT_EQ(row_text(m, 5, 6, 42), "    DMP,   BANNER,    ASCii (xTRAKKER-CNV)");
            // The text starts at column 6, so the D after four blanks is at column 10, the B at 17
            // and the A at 28. These key letters have their own colour, and the letter after each
            // is back in 0x0F.
            for (int column : {10, 17, 28}) EXPECT_EQ(attr_at(m, 5, column), 0x0C) << column;
            for (int column : {11, 18, 29, 47}) EXPECT_EQ(attr_at(m, 5, column), 0x0F) << column;
            EXPECT_EQ(row_text(m, 7, 6, 36), "       ESCAPE  4  NOT LOADING AT ALL");
            EXPECT_EQ(attr_at(m, 7, 13), 0x0C);
            EXPECT_FALSE(m.console.cursor_visible());
        })
        .keys("x")
        .extended(scan_code::kDown)
        .key(std::string(1, kEnter))
        .then([](const Machine& m) {
            EXPECT_EQ(row_text(m, 3, 6, 5), "ENTER");  // still the menu
        })
        .key(std::string(1, kEscape));
    load_dialog(s.editor);
    // An exhausted script proves that the dialog read the ignored keys too and did not return at
    // the first of them.
    EXPECT_TRUE(s.host.exhausted());
    EXPECT_EQ(s.char_at(5, 10), 'Q');
    EXPECT_EQ(s.attr_at(5, 10), 0x1E);
    EXPECT_EQ(s.char_at(5, 52), 'Q');  // stored at view line 50 before the menu was drawn
    EXPECT_EQ(s.editor.view.line, 50);
}

// The prompt names the pattern, so it shows which format a key chose. With no matching file the
// dialog throws after drawing, which leaves the prompt on the screen to be checked.
TEST(LoadDialog, FormatKeysOfEitherCaseListTheirPattern) {
    const struct {
        const char* key;
        const char* pattern;
    } cases[] = {{"d", "*.DMP"}, {"D", "*.DMP"}, {"b", "*.BAN"},
                 {"B", "*.BAN"}, {"a", "*.ASC"}, {"A", "*.ASC"}};
    for (const auto& c : cases) {
        Scenario s;  // its directory holds no picture files
        s.host.keys(c.key);
        try {
            load_dialog(s.editor);
            // Reached only if load_dialog returns normally; without it a missing failure would
            // pass unnoticed.
            ADD_FAILURE() << c.key << ": no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), failure_code::kFileNotFound) << c.key;
        }
        EXPECT_EQ(s.screen_text(1), std::string("      PLEASE CHOOSE ") + c.pattern +
                                        "-FILE:    (TO CANCEL PRESS ESCAPE)");
        EXPECT_EQ(s.screen_text(2), "");
        EXPECT_EQ(s.screen_text(3), s.machine.files.directory_line());
        EXPECT_EQ(s.screen_text(4), "");
        // The chooser has replaced the edit screen by now: the top left cell has the plain
        // attribute and the border is 0.
        EXPECT_EQ(s.attr_at(0, 0), 0x07);
        EXPECT_EQ(s.machine.console.border(), 0);
    }
}

// A banner covers the whole picture store. The second load fails for want of a file, and the
// picture loaded before must outlive both the failure and the error page.
TEST(LoadDialog, FromTheEditLoopABannerComesBackWholeAndAFailureKeepsIt) {
    Scenario s;
    auto picture = s.machine.memory.bytes().subspan(kPictureStoreOffset);
    const auto data = testing::patterned_cells(kPictureStoreBytes, 3);
    // The pattern has to be in memory before the file is written, because write_screen_image takes
    // its bytes from there.
    std::copy(data.begin(), data.end(), picture.begin());
    write_screen_image(s.machine, "PIC.BAN", kPictureStoreOffset, kPictureStoreBytes);
    const auto picture_is_loaded = [&data](const Machine& m) {
        const auto bytes = m.memory.bytes();
        EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin() + kPictureStoreOffset));
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + kEditWindowBytes,
                               bytes.begin() + kEditWindowOffset));
    };
    s.host
        .keys(" ")  // ends the title screen; the start-up blank fill clears the picture
        .then([](const Machine& m) { EXPECT_EQ(m.memory.read_char(0, 50), ' '); })
        .keys("l")
        .keys("b")
        .key(std::string(1, kEnter))
        .then(picture_is_loaded)
        .keys("L")
        .keys("D")  // no DMP file here
        .then([&s](const Machine&) { EXPECT_EQ(s.screen_text(7), "The error-code is: 53"); })
        .click(mouse_button::kRight, 10, 12)
        .then(picture_is_loaded);
    EXPECT_EQ(s.run(), -1);
    EXPECT_TRUE(s.editor.restart_flag);
    EXPECT_EQ(s.editor.view.line, 50);
}

// What PIC.DMP is when Enter chooses it: a directory, a file removed after it was listed, or a
// file that ends too early.
enum class ChosenEntry { kDirectory, kVanishedFile, kShortImage };

// A load that fails before reading leaves the store untouched, while one that breaks off keeps the
// bytes read so far. The expected store is therefore the old picture with the first bytes_loaded
// bytes of the file laid over it.
TEST(LoadDialog, FailuresOfTheChosenFileReachTheErrorPageAndThePictureSurvives) {
    const auto cut_data = testing::patterned_cells(100, 8);
    const struct {
        ChosenEntry entry;
        const char* listed;
        int code;
        int bytes_loaded;  // from the view line on, before the failure
    } cases[] = {
        {ChosenEntry::kDirectory, "PIC     .DMP<DIR>", failure_code::kPathFileAccessError, 0},
        {ChosenEntry::kVanishedFile, "PIC     .DMP", failure_code::kFileNotFound, 0},
        {ChosenEntry::kShortImage, "PIC     .DMP", failure_code::kBadFileMode, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Scenario s;
        const auto entry = s.directory.path() / "PIC.DMP";
        if (c.entry == ChosenEntry::kDirectory) std::filesystem::create_directory(entry);
        if (c.entry == ChosenEntry::kVanishedFile)
            testing::write_bytes(entry, testing::screen_image_bytes(8000, cut_data));
        if (c.entry == ChosenEntry::kShortImage)  // 100 of the 4000 bytes of its length word
            testing::write_bytes(entry, testing::screen_image_bytes(8000, cut_data, 4000));
        const auto picture = testing::patterned_cells(kPictureStoreBytes, 4);
        auto expected = picture;
        std::copy(cut_data.begin(), cut_data.begin() + c.bytes_loaded,
                  expected.begin() + store_offset_of(11));  // view line 60 is picture line 11
        // ASSERT_TRUE needs a function without a return value and leaves just this lambda, so the
        // steps after a mismatch still run.
        const auto store_is = [&s](const std::vector<std::uint8_t>& bytes) {
            const auto memory = s.machine.memory.bytes();
            ASSERT_TRUE(
                std::equal(bytes.begin(), bytes.end(), memory.begin() + kPictureStoreOffset));
        };
        // The blank ends the title screen. The picture is put in by the step after it, since the
        // start-up fill would wipe anything placed earlier.
        s.host.keys(" ")
            .then([&](const Machine&) {
                s.editor.view.line = 60;
                auto store = s.machine.memory.bytes().subspan(kPictureStoreOffset);
                std::copy(picture.begin(), picture.end(), store.begin());
                load_window(s.machine.memory, s.editor.view);
            })
            .keys("ld")
            .then([&](const Machine&) {
                EXPECT_EQ(s.screen_text(4), c.listed);
                // The file has to be there for the listing and gone before Enter, so it is removed
                // between the two.
                if (c.entry == ChosenEntry::kVanishedFile) std::filesystem::remove(entry);
            })
            .key(std::string(1, kEnter))
            .then([&](const Machine&) {
                // The store is checked while the error page is up and again after the click, so a
                // change made on the way back to the editor shows as well.
                EXPECT_EQ(s.screen_text(7), "The error-code is: " + std::to_string(c.code));
                store_is(expected);
            })
            .click(mouse_button::kRight, 10, 12)
            .then([&](const Machine& m) {
                store_is(expected);
                EXPECT_TRUE(std::equal(expected.begin() + store_offset_of(11),
                                       expected.begin() + store_offset_of(11) + kEditWindowBytes,
                                       m.memory.bytes().begin() + kEditWindowOffset));
            });
        EXPECT_EQ(s.run(), -1);
        EXPECT_TRUE(s.host.exhausted());
        EXPECT_EQ(s.editor.view.line, 60);
    }
}

}  // namespace
}  // namespace glyphora
