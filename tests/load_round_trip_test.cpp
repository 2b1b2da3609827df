// Pictures written by the save dialog's writers and read back through the load dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/key.h"
#include "editor/edit_window.h"
#include "files/load_dialog.h"
#include "files/save_dialog.h"
#include "support/picture_files.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

// The script's key() takes a string, so the Enter character is wrapped in one of length 1.
const std::string kEnterKey(1, kEnter);

// Gives each test a fresh scenario with its own directory. A test shows a picture, saves it,
// changes the memory and loads the file again, so that whatever matches afterwards came from the
// file.
class RoundTrip : public ::testing::Test {
  protected:
    // Puts `picture` into the picture store and the edit window, as if painted and stored.
    void show(const std::vector<std::uint8_t>& picture) {
        std::copy(picture.begin(), picture.end(),
                  s.machine.memory.bytes().begin() + kPictureStoreOffset);
        // The window is filled from the view line, so a test that wants another view sets it
        // before calling show.
        load_window(s.machine.memory, s.editor.view);
    }

    std::vector<std::uint8_t> store() const {
        const auto bytes = s.machine.memory.bytes();
        // The picture store reaches to the end of memory, so its contents run from the offset to
        // bytes.end().
        return {bytes.begin() + kPictureStoreOffset, bytes.end()};
    }

    std::uintmax_t file_size(const char* host_name) const {
        return std::filesystem::file_size(s.directory.path() / host_name);
    }

    // The answers are queued before the dialog starts, because save_dialog returns only when it is
    // finished. Leftover keys would mean that it asked fewer questions than expected.
    void save(std::string_view keys) {
        s.host.keys(keys);
        save_dialog(s.editor);
        EXPECT_TRUE(s.host.exhausted());
    }

    // Loads the only file of the format: the chooser's highlight starts on it.
    void load(const char* format_key) {
        s.host.keys(format_key).key(kEnterKey);
        load_dialog(s.editor);
        EXPECT_TRUE(s.host.exhausted());
    }

    testing::Scenario s;
};

TEST_F(RoundTrip, ABannerComesBackIdenticalInAllItsBytes) {
    const auto picture = testing::patterned_cells(kPictureStoreBytes, 3);
    s.editor.view.line = 120;
    show(picture);
    // The b picks the format, and the rest is the file name closed by Enter; the dialog adds the
    // extension.
    save("bROUND\r");
    // 150 lines of 160 bytes make 24000, plus 7 bytes in front of the picture data.
    EXPECT_EQ(file_size("ROUND.BAN"), 24007u);

    show(testing::patterned_cells(kPictureStoreBytes, 77));
    // The window still holds lines from view 120 at this point. That does no harm, since a banner
    // replaces the whole store, and the view line must stay where it is.
    s.editor.view.line = 64;
    load("b");
    EXPECT_EQ(store(), picture);
    EXPECT_EQ(s.editor.view.line, 64);
}

// A DMP holds one screen of 25 lines and is placed by the view at loading time, not by the line it
// was saved from.
TEST_F(RoundTrip, ADmpSavedFromLineFortyLandsOnTheLinesOfTheView) {
    const auto picture = testing::patterned_cells(kPictureStoreBytes, 5);
    show(picture);
    save("d40\rP40\r");
    // 25 lines of 160 bytes are 4000, plus the same 7 bytes as in a banner.
    EXPECT_EQ(file_size("P40.DMP"), 4007u);

    s.machine.memory.blank_fill();
    s.editor.view.line = 50;
    load("d");
    auto expected = std::vector<std::uint8_t>(kPictureStoreBytes);
    // Cells are pairs, the character at the even offset and the attribute at the odd one.
    for (std::size_t i = 0; i < expected.size(); i += 2) {
        expected[i] = kBlankCharacter;
        expected[i + 1] = kBlankFillAttribute;
    }
    const auto lines_40_to_64 = picture.begin() + store_offset_of(40);
    std::copy(lines_40_to_64, lines_40_to_64 + kScreenBytes, expected.begin());  // lines 1-25
    EXPECT_EQ(store(), expected);
}

// The text file has no attributes, so the import must take the characters from it and the
// attribute from the editor.
TEST_F(RoundTrip, AnAsciiExportComesBackAsItsCharactersInTheActiveAttribute) {
    auto picture = testing::patterned_cells(kPictureStoreBytes, 9);
    for (std::size_t i = 0; i < picture.size(); i += 2)
        if (picture[i] == '\r' || picture[i] == '\n') picture[i] = '#';  // line ends in the file
    show(picture);
    save("s1\r30\rTEXT\r");
    // A line is 80 characters and a two-byte line end, so 30 lines give 2460 bytes.
    EXPECT_EQ(file_size("TEXT.ASC"), 30u * 82u);

    s.machine.memory.blank_fill();
    s.editor.view.line = 60;  // picture line 11
    s.editor.active_attribute = 0x1E;
    load("a");
    const auto imported = store();
    for (int line = 0; line < kPictureLines; ++line) {
        for (int x = 0; x < kColumns; ++x) {
            const auto at = static_cast<std::size_t>(line * kLineBytes + 2 * x);
            const bool from_file = line >= 10 && line < 40;
            const int character = from_file ? picture[at - 10 * kLineBytes] : kBlankCharacter;
            const int attribute = from_file ? 0x1E : kBlankFillAttribute;
            // ASSERT stops at the first wrong cell; one shifted line would otherwise report
            // thousands.
            ASSERT_EQ(imported[at], character) << "picture line " << line + 1 << " column " << x;
            ASSERT_EQ(imported[at + 1], attribute)
                << "picture line " << line + 1 << " column " << x;
        }
    }
}

}  // namespace
}  // namespace glyphora
