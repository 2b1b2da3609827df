// Saves through the dialog: the file each format writes, replacing a file, and file errors.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <span>
#include <string>

#include "codecs/ansi_export.h"
#include "codecs/dmp_image.h"
#include "codecs/plain_export.h"
#include "codecs/source_export.h"
#include "core/failure.h"
#include "core/input_event.h"
#include "core/picture.h"
#include "core/screen_image.h"
#include "core/screen_image_codec.h"
#include "editor/edit_window.h"
#include "files/save_dialog.h"
#include "save_dialog_fixture.h"
#include "support/unprivileged.h"

namespace glyphora {
namespace {

using SaveDialogFiles = testing::SaveDialogTest;
using testing::range_cells;
using testing::text_of;

// Lists one level only: a subdirectory appears by its name and its content does not. The set gives
// a fixed order, so whole listings can be compared.
std::set<std::string> names_in(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

std::string contents_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One save and its outcome. The expected bytes are a function, not a value, because they are
// worked out from the memory as it stands after the save.
struct SavedFormat {
    const char* keys;  // hotkey, lines and name, each line ended by Enter
    const char* host_name;
    std::function<std::string(const DisplayMemory&)> expected;
};

// The seven bytes before the cells: the marker, then segment, offset and length, each low byte
// first. Offset 14240 (0x37A0) becomes A0 37 and length 4000 (0x0FA0) becomes A0 0F.
std::string image_header(int offset, int length) {
    const int segment = kColourSegment;
    return {static_cast<char>(kScreenImageMarker), static_cast<char>(segment & 0xFF),
            static_cast<char>(segment >> 8),       static_cast<char>(offset & 0xFF),
            static_cast<char>(offset >> 8),        static_cast<char>(length & 0xFF),
            static_cast<char>(length >> 8)};
}

// Each format writes its file from the picture store under the typed name and its extension,
// with identifiers from the name's last component, and the editor comes back as it was.
TEST_F(SaveDialogFiles, EveryFormatWritesItsFileAndComesBack) {
    std::filesystem::create_directory(s.directory.path() / "ART");
    const SavedFormat formats[] = {
        {"a2\r4\rPIC\r", "PIC.ANS",
         [](const DisplayMemory& m) {
             return text_of(ansi_file_bytes(store_lines(m, {2, 4})));
         }},
        {"D40\rSHOT\r", "SHOT.DMP",
         [](const DisplayMemory& m) {
             return image_header(14240, 4000) + range_cells(m, {40, 64});
         }},
        {"s150\r150\rLAST\r", "LAST.ASC",
         [](const DisplayMemory& m) {
             return text_of(ascii_file_bytes(m, {150, 150}));
         }},
        {"M1\r25\r1-X\r", "1-X.INC",
         [](const DisplayMemory& m) {
             // An identifier cannot start with a digit or contain a hyphen, so the name 1-X is
             // expected as _1_X, while the file itself keeps the typed name.
             return text_of(assembler_file_bytes(m, {1, 25}, "_1_X"));
         }},
        {"c3\r30\rART\\logo\r", "ART/logo.C",
         [](const DisplayMemory& m) {
             // The backslash in the typed name leads into the host directory ART, and only the
             // last component, logo, serves as the identifier.
             return text_of(c_file_bytes(m, {3, 30}, "logo"));
         }},
        {"BALL\r", "ALL.BAN",
         [](const DisplayMemory& m) {
             return image_header(8000, 24000) + range_cells(m, {1, 150});
         }},
        {"P1\r1\rpas\r", "pas.INC",
         [](const DisplayMemory& m) {
             return text_of(pascal_file_bytes(m, {1, 1}, "pas"));
         }},
        {"x124\rTRAK\r", "TRAK.CNV",
         [](const DisplayMemory& m) { return text_of(cnv_file_bytes(m, 124)); }},
    };
    for (const SavedFormat& format : formats) {
        SCOPED_TRACE(format.keys);
        // All formats run in the same editor, so anything a save left changed would also be
        // carried into the next one.
        const auto before = snapshot();
        s.host.keys(format.keys);
        save_dialog(s.editor);
        EXPECT_TRUE(s.host.exhausted());
        EXPECT_EQ(file(format.host_name), format.expected(memory()));
        EXPECT_TRUE(snapshot() == before);
        EXPECT_FALSE(s.machine.console.cursor_visible());
    }
    // Fixed sizes back up the comparison above, whose expected bytes mostly come from the
    // exporters themselves. The images are 7 bytes of header plus 4000 or 24000 bytes of cells.
    EXPECT_EQ(file("SHOT.DMP").size(), 4007u);
    EXPECT_EQ(file("ALL.BAN").size(), 24007u);
    EXPECT_EQ(file("LAST.ASC").size(), 82u);
    EXPECT_EQ(file("TRAK.CNV").size(), 2240u);
    // logo.C is absent because the listing stops at ART.
    EXPECT_EQ(host_names(),
              (std::set<std::string>{"ART", "GLYPHRA.OVL", "PIC.ANS", "SHOT.DMP", "LAST.ASC",
                                     "1-X.INC", "ALL.BAN", "pas.INC", "TRAK.CNV"}));
}

TEST_F(SaveDialogFiles, SavingTwiceUnderOneNameReplacesTheFile) {
    s.host.keys("s1\r1\rTWICE\r");
    save_dialog(s.editor);
    // The cell goes into the edit window, not into the picture store, so the second save has to
    // bring it across before it writes.
    memory().put_cell(0, kEditWindowFirstLine + 1, 'N', 0x0F);  // painted on picture line 2
    s.host.keys("S2\r3\rtwice\r");  // the existing file is found whatever the letter case
    save_dialog(s.editor);
    EXPECT_TRUE(s.host.exhausted());
    // Worked out from the store after the save; the 'N' at its start shows that the painted cell
    // arrived there.
    const std::string expected = text_of(ascii_file_bytes(memory(), {2, 3}));
    EXPECT_EQ(expected[0], 'N');
    EXPECT_EQ(file("TWICE.ASC"), expected);
    EXPECT_EQ(host_names(), (std::set<std::string>{"GLYPHRA.OVL", "TWICE.ASC"}));
}

// The whole picture saved as a BANNER image leaves nothing for this run's rescue file to keep;
// a save of some lines, or in another format, does.
TEST_F(SaveDialogFiles, OnlyABannerSaveOfTheWholePictureRemovesThisRunsRescue) {
    // The first save covers all 150 lines but as text, the second is an image of only part of the
    // picture. Only the third can bring back everything the rescue file holds.
    const struct {
        const char* keys;
        bool removed;
    } saves[] = {{"s1\r150\rTEXT\r", false}, {"D1\rONE\r", false}, {"BALL\r", true}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.keys);
        // Each round needs a fresh unsaved change and a rescue file on disk, since the save in the
        // round before may have cleared both.
        s.machine.rescue.picture_changed(current_picture(memory(), s.editor.view));
        const auto rescue = s.machine.rescue.write();
        ASSERT_TRUE(rescue);
        s.host.keys(save.keys);
        save_dialog(s.editor);
        EXPECT_EQ(std::filesystem::exists(*rescue), !save.removed);
        EXPECT_EQ(s.machine.rescue.unsaved(), !save.removed);
    }
}

// A file error leaves the save for the error page with its code; after the restart the
// picture is as it was, and no file, earlier or partial, was touched.
TEST(SaveDialogFileErrors, EndOnTheErrorPageWithThePictureIntact) {
    // The refused names carry a typed extension or have nine characters. The path errors come from
    // a directory that is missing or is really a file, and the access errors from SUB.ASC, which
    // is a directory, and from RO, which cannot be written to.
    const struct {
        const char* keys;
        int code;
    } cases[] = {
        {"a1\r1\rPIC.ANS\r", failure_code::kBadFileName},
        {"d1\rPIC.DMP\r", failure_code::kBadFileName},
        {"c1\r1\rNINECHARS\r", failure_code::kBadFileName},
        {"bNODIR\\PIC\r", failure_code::kPathNotFound},
        {"p1\r1\rPIC.ANS\\X\r", failure_code::kPathNotFound},  // a file, no directory
        {"s1\r1\rSUB\r", failure_code::kPathFileAccessError},
        {"x1\rRO\\PIC\r", failure_code::kPathFileAccessError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // A scenario for each case, because every run ends in a restart and leaves its marks on
        // the editor and the directory.
        testing::Scenario s;
        const auto& directory = s.directory.path();
        std::filesystem::create_directory(directory / "SUB.ASC");
        std::filesystem::create_directory(directory / "RO");
        std::filesystem::permissions(directory / "RO", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
        std::ofstream(directory / "PIC.ANS", std::ios::binary) << "earlier";
        std::ofstream(directory / "PIC.DMP", std::ios::binary) << "earlier";
        const auto names_before = names_in(directory);
        const DisplayMemory picture = testing::every_byte_picture();
        // A view into the local picture, which has to outlive the callbacks below that compare
        // against it.
        const auto store = std::span(picture.bytes()).subspan(kPictureStoreOffset);
        const auto store_is_intact = [&](const Machine& m) {
            const auto bytes = m.memory.bytes();
            EXPECT_TRUE(
                std::equal(store.begin(), store.end(), bytes.begin() + kPictureStoreOffset));
        };
        // After the restart the window must show the top of the picture again: its bytes equal the
        // first kEditWindowBytes of the store.
        const auto window_shows_it = [&](const Machine& m) {
            store_is_intact(m);
            EXPECT_TRUE(std::equal(store.begin(), store.begin() + kEditWindowBytes,
                                   m.memory.bytes().begin() + kEditWindowOffset));
        };
        // Only queues the script; nothing happens until run() below takes the input. The callbacks
        // fire in their place between the keys, so the error page is examined before the right
        // click leaves it.
        s.host
            .keys(" ")  // ends the title screen
            .then([&](const Machine&) {
                testing::fill_picture(s.machine.memory, testing::every_byte_cell);
                // A save carries the window's cells into the store, so the window has to match the
                // new picture first or old cells would overwrite part of it.
                load_window(s.machine.memory, s.editor.view);
            })
            .keys("s")
            .keys(c.keys)
            .then([&](const Machine& m) {
                EXPECT_EQ(s.screen_text(7), "The error-code is: " + std::to_string(c.code));
                store_is_intact(m);
            })
            .click(mouse_button::kRight, 10, 12)
            .then(window_shows_it);
        // Root would write into the read-only directory.
        testing::run_unprivileged(directory, [&] {
            // The run ends with -1 and the restart flag set, and an exhausted script shows that no
            // key or click was left over.
            EXPECT_EQ(s.run(), -1);
            EXPECT_TRUE(s.host.exhausted());
            EXPECT_TRUE(s.editor.restart_flag);
            EXPECT_EQ(names_in(directory), names_before);
            // Checked on its own because names_in does not look inside RO, where a partial file
            // could otherwise go unnoticed.
            EXPECT_TRUE(names_in(directory / "RO").empty());
            EXPECT_EQ(contents_of(directory / "PIC.ANS"), "earlier");
            EXPECT_EQ(contents_of(directory / "PIC.DMP"), "earlier");
        });
    }
}

}  // namespace
}  // namespace glyphora
