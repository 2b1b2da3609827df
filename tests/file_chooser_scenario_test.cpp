/*
 * Runs the load dialog inside a whole editor, with real files in a temporary directory and a
 * scripted keyboard. A test first creates its files, then queues keys and screen checks on the
 * host, and only then starts the dialog, which plays the queue. Afterwards the picture memory, the
 * edit window and the panel are compared with what should have been loaded or kept. Files must
 * exist before moves are scripted, since the number of cursor steps is worked out from the
 * directory listing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dos_name.h"
#include "core/failure.h"
#include "core/key.h"
#include "files/directory_listing.h"
#include "files/load_dialog.h"
#include "support/picture_files.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using testing::patterned_cells;
using testing::screen_image_bytes;

using testing::attr_at;
using testing::row_text;

// The editor with its files in a temporary directory, a cell painted into the edit window.
struct ChooserScenario {
    ChooserScenario() {
        s.machine.memory.blank_fill();
        s.machine.memory.put_cell(5, 10, 'Q', 0x1E);  // painted, not yet stored
    }

    void add_file(const std::string& host_name, const std::vector<std::uint8_t>& bytes) {
        testing::write_bytes(s.directory.path() / host_name, bytes);
    }
    // Different seeds give files different cells, so a test can tell which file was loaded.
    void add_image(const std::string& host_name, int seed) {
        add_file(host_name, screen_image_bytes(8000, patterned_cells(4000, seed)));
    }

    // Scripts the moves from row 4, column 1 onto the entry listed as `short_name`, as cursor
    // keys or as the letters P and M.
    void move_to(const std::string& pattern, const std::string& short_name, bool letters) {
        // Uses the listing the dialog itself will show, four entries to a row. Index 5 becomes one
        // step down and one to the right.
        const auto entries = s.machine.files.list(pattern);
        std::size_t index = 0;
        while (index < entries.size() &&
               ShortName{entries[index].name, entries[index].extension}.text() != short_name)
            ++index;
        // A failed assertion leaves only this function: no moves are queued, but the calling test
        // goes on.
        ASSERT_LT(index, entries.size()) << short_name << " is not listed";
        // Down comes before right because a move down needs a character to land on. Column 1 is
        // filled in every row of entries, while the later columns of the last row may be empty.
        for (std::size_t n = 0; n < index / 4; ++n)
            letters ? s.host.keys("P") : s.host.extended(scan_code::kDown);
        for (std::size_t n = 0; n < index % 4; ++n)
            letters ? s.host.keys("M") : s.host.extended(scan_code::kRight);
    }

    // Runs the dialog; the failure code, or 0.
    int run_dialog() {
        // Only the program's own failures become codes. Other exceptions pass through and fail the
        // test.
        try {
            load_dialog(s.editor);
        } catch (const Failure& failure) {
            return failure.code();
        }
        return 0;
    }

    // Copies `count` bytes of display memory, starting at offset `first`.
    std::vector<std::uint8_t> memory(int first, int count) const {
        const auto bytes = s.machine.memory.bytes();
        return {bytes.begin() + first, bytes.begin() + first + count};
    }

    // The picture as it was, with the painted cell stored.
    void expect_picture_unchanged() const {
        EXPECT_EQ(s.char_at(5, 52), 'Q');
        for (int line = 50; line < 200; ++line)
            for (int x = 0; x < kColumns; ++x)
                if (!(line == 52 && x == 5)) {
                    ASSERT_EQ(s.char_at(x, line), ' ') << x << "," << line;
                    ASSERT_EQ(s.attr_at(x, line), kBlankFillAttribute) << x << "," << line;
                }
    }

    void expect_editor_back() const {
        EXPECT_EQ(s.char_at(5, 10), 'Q');  // window reloaded
        EXPECT_EQ(s.char_at(0, 7), 196);   // panel redrawn
        EXPECT_EQ(s.editor.view.line, 50);
    }

    testing::Scenario s;
};

// The scenario is a separate struct so that a test can also build several independent ones, as the
// loading test does for each of its cases.
class Chooser : public ::testing::Test, public ChooserScenario {};

TEST_F(Chooser, ListsTheMatchingEntriesOfEitherCaseAndEscapeLeavesEverything) {
    add_image("pic.dmp", 1);
    add_image("B.DMP", 2);
    add_image("Mixed.Dmp", 3);
    add_image("longfilename.dmp", 4);
    std::filesystem::create_directory(s.directory.path() / "sub.dmp");
    add_image("other.ban", 5);
    add_file("notes.txt", {1, 2, 3});
    const auto entries = s.machine.files.list("*.DMP");
    // The three short names, the long one and the directory match; the .ban and .txt files do not.
    ASSERT_EQ(entries.size(), 5u);

    // The checks in `then` run while the dialog is waiting for its next key, so they see the
    // listing on the screen.
    s.host.keys("d")
        .then([&](const Machine& m) {
            EXPECT_EQ(s.screen_text(3), m.files.directory_line());
            std::vector<std::string> listed;
            for (int n = 0; n < 5; ++n)
                listed.push_back(row_text(m, 4 + n / 4, 1 + 18 * (n % 4), 18));
            for (std::size_t n = 0; n < entries.size(); ++n)
                EXPECT_EQ(listed[n], listing_entry_text(entries[n]));
            EXPECT_NE(std::find(listed.begin(), listed.end(), "SUB     .DMP<DIR> "), listed.end());
            EXPECT_NE(std::find(listed.begin(), listed.end(), "LONGFI~1.DMP      "), listed.end());
            EXPECT_NE(std::find(listed.begin(), listed.end(), "PIC     .DMP      "), listed.end());
            EXPECT_EQ(row_text(m, 5, 19, 62), std::string(62, ' '));  // the fifth entry alone
            const std::string free_row = s.screen_text(6);
            EXPECT_EQ(free_row.substr(0, 2).front(), ' ');
            EXPECT_EQ(free_row.substr(free_row.size() - 11), " Bytes frei");
            EXPECT_EQ(s.screen_text(7), "");
            // The bar covers the 12 columns of name, dot and extension, and leaves the rest of the
            // field in its normal colour.
            for (int column = 1; column <= 12; ++column) EXPECT_EQ(attr_at(m, 4, column), 0x70);
            EXPECT_EQ(attr_at(m, 4, 13), 0x07);
            EXPECT_EQ(attr_at(m, 5, 1), 0x07);
        })
        .extended(scan_code::kDown)
        .then([](const Machine& m) {
            EXPECT_EQ(attr_at(m, 4, 1), 0x07);  // the bar moved
            EXPECT_EQ(attr_at(m, 5, 1), 0x70);
        })
        .key(std::string(1, kEscape));
    EXPECT_EQ(run_dialog(), 0);
    // Proves that the dialog took every scripted key and did not end early.
    EXPECT_TRUE(s.host.exhausted());
    expect_editor_back();
    expect_picture_unchanged();
}

TEST_F(Chooser, EnterLoadsTheHighlightedFileByItsListedName) {
    const struct {
        const char* host_name;
        const char* listed;
        bool letters;
    } cases[] = {
        {"pic.dmp", "PIC.DMP", false},
        {"longfilename.dmp", "LONGFI~1.DMP", true},
        {"Mixed.Dmp", "MIXED.DMP", false},
        {"zz.dmp", "ZZ.DMP", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host_name);
        // A fresh editor and directory for each case, so that one load cannot hide the result of
        // another.
        ChooserScenario t;
        int seed = 10;
        for (const auto& other : cases) t.add_image(other.host_name, seed++);
        t.add_image("a.dmp", 1);
        t.add_image("b.dmp", 2);
        t.s.editor.view.line = 70;
        t.s.host.keys("D");
        t.move_to("*.DMP", c.listed, c.letters);
        t.s.host.key(std::string(1, kEnter));
        EXPECT_EQ(t.run_dialog(), 0);
        // The files were written with seeds 10, 11, 12 and 13 in table order, so the third case
        // expects seed 12. The subtraction works because `c` is a reference into the array.
        const int expected_seed = 10 + static_cast<int>(&c - cases);
        EXPECT_EQ(t.memory(70 * 160, 4000), patterned_cells(4000, expected_seed));
        EXPECT_EQ(t.memory(kEditWindowOffset, kEditWindowBytes),
                  t.memory(70 * 160, kEditWindowBytes));
        EXPECT_EQ(t.s.char_at(0, 7), 196);
        EXPECT_EQ(t.s.editor.view.line, 70);
    }
}

TEST_F(Chooser, AChosenDirectoryFailsInTheLoaderAndThePictureSurvives) {
    add_image("a.dmp", 1);
    std::filesystem::create_directory(s.directory.path() / "sub.dmp");
    s.host.keys("d");
    move_to("*.DMP", "SUB.DMP", false);
    s.host.key(std::string(1, kEnter));
    EXPECT_EQ(run_dialog(), failure_code::kPathFileAccessError);
    expect_picture_unchanged();
}

TEST_F(Chooser, EnterOnAnEmptyFieldEndsAsEscapeDoes) {
    // Five files fill row 4 and put one on row 5, so P and M lead to the empty field at row 5,
    // column 19.
    for (const char* name : {"a.dmp", "b.dmp", "c.dmp", "d.dmp", "e.dmp"}) add_image(name, 7);
    s.host.keys("dPM")
        .then([](const Machine& m) {
            EXPECT_EQ(attr_at(m, 5, 1), 0x07);
            EXPECT_EQ(attr_at(m, 5, 19), 0x07);  // an empty field shows no bar
        })
        .keys("H")
        .then([](const Machine& m) { EXPECT_EQ(attr_at(m, 4, 19), 0x70); })
        .keys("K")
        .then([](const Machine& m) { EXPECT_EQ(attr_at(m, 4, 1), 0x70); })
        .keys("PM")
        .key(std::string(1, kEnter));
    EXPECT_EQ(run_dialog(), 0);
    EXPECT_TRUE(s.host.exhausted());
    expect_editor_back();
    expect_picture_unchanged();
}

TEST_F(Chooser, TheFreeSpaceRowIsNoFileToImport) {
    for (const char* name : {"a.asc", "b.asc", "c.asc", "d.asc", "e.asc"}) add_file(name, {'x'});
    add_file("f.asc", {'F', '1', 13, 10});
    // Cursor down from F (row 5, column 19) reaches the free-space row only where that row
    // has a character in column 19, which depends on the number of free bytes.
    const bool reachable = free_space_text(s.machine.files.free_bytes())[18] != ' ';
    s.host.keys("a");
    move_to("*.ASC", "F.ASC", false);
    s.host.extended(scan_code::kDown).key(std::string(1, kEnter));
    // The files are counted before and after because the import must not create one, whichever way
    // the highlight goes.
    const auto files_before = std::distance(std::filesystem::directory_iterator(s.directory.path()),
                                            std::filesystem::directory_iterator());
    const int code = run_dialog();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.directory.path()),
                            std::filesystem::directory_iterator()),
              files_before);
    if (reachable) {
        EXPECT_NE(code, 0);
        expect_picture_unchanged();
    } else {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(s.char_at(0, 50), 'F');
    }
}

TEST_F(Chooser, AfterALongListingScrolledTheHighlightStartsOnTheEntryOfRowFour) {
    char name[16];
    // Zero padding makes the alphabetical order of the listing the numeric order, so the seed
    // equals the entry's number.
    for (int n = 1; n <= 100; ++n) {
        std::snprintf(name, sizeof name, "F%03d.DMP", n);
        add_image(name, n);
    }
    // Rows 4-28 of entries, the empty row 29 and the free-space row 30 scroll seven rows off:
    // row 4 shows the eighth row of entries, F029-F032, and rows 1-3 cannot be reached.
    s.host.keys("d")
        .then([&](const Machine& m) {
            EXPECT_EQ(row_text(m, 1, 1, 18), "F017    .DMP      ");
            EXPECT_EQ(row_text(m, 4, 1, 12), "F029    .DMP");
            EXPECT_EQ(attr_at(m, 4, 1), 0x70);
            // Entry 100 has index 99: row 4 + 24 = 28, minus the seven scrolled rows, and the
            // fourth column.
            EXPECT_EQ(row_text(m, 21, 55, 12), "F100    .DMP");
            EXPECT_EQ(s.screen_text(22), "");
            EXPECT_EQ(s.screen_text(23).substr(s.screen_text(23).size() - 10), "Bytes frei");
        })
        .keys("HM")
        .key(std::string(1, kEnter));
    EXPECT_EQ(run_dialog(), 0);
    EXPECT_EQ(memory(50 * 160, 4000), patterned_cells(4000, 30));
}

}  // namespace
}  // namespace glyphora
