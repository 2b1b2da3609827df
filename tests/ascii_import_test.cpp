/*
 * Runs the ASCII import against a simulated machine and checks which cells of display memory it
 * wrote, in which attribute, and when it stopped. A test writes a file into the scenario's
 * directory, sets the view line the text starts on, imports it, and reads back whole lines through
 * the fixture's helpers. Display memory is filled with blanks first, so a cell the import left
 * alone can be told from one it wrote. The visible edit window is a separate area of the same
 * memory, from row 8 down, and is checked for having been redrawn.
 */
#include "files/ascii_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/failure.h"
#include "support/bytes_read.h"
#include "support/failure_code.h"
#include "support/picture_files.h"
#include "support/scenario.h"
#include "support/unprivileged.h"

namespace glyphora {
namespace {

// Has to differ from kBlankFillAttribute, or a space the import wrote would look like an untouched
// cell.
constexpr int kImportAttribute = 0x1E;
const std::string kBlankLine(80, ' ');

class AsciiImport : public ::testing::Test {
  protected:
    AsciiImport() {
        s.machine.memory.blank_fill();
        s.editor.active_attribute = kImportAttribute;
    }

    // Display memory is not blanked here, so a second import in one test lies over the first.
    // Tests that loop over cases call blank_fill themselves.
    void import(std::string_view bytes, int view_line = 50) {
        testing::write_bytes(s.directory.path() / "TEXT.ASC", bytes);
        s.editor.view.line = view_line;
        import_ascii(s.editor, "TEXT.ASC");
    }

    std::string line_text(int line) const {
        std::string text;
        for (int x = 0; x < kColumns; ++x) text.push_back(static_cast<char>(s.char_at(x, line)));
        return text;
    }

    // Whether every cell of the line has this attribute.
    bool line_in(int line, int attribute) const {
        for (int x = 0; x < kColumns; ++x)
            if (s.attr_at(x, line) != attribute) return false;
        return true;
    }

    // Text alone is not enough: a carriage return writes spaces too, but in the import attribute.
    bool line_untouched(int line) const {
        return line_text(line) == kBlankLine && line_in(line, kBlankFillAttribute);
    }

    // Takes a name without writing a file for it, unlike import(). The tests read 0 as "no
    // failure".
    int failure_of(std::string_view name) {
        return glyphora::testing::failure_of([&] { import_ascii(s.editor, name); });
    }

    testing::Scenario s;
};

// Pads to the 80 characters line_text returns: "AB" gets 78 spaces. A longer text would be cut.
std::string padded(std::string text) {
    text.resize(80, ' ');
    return text;
}

TEST_F(AsciiImport, CarriageReturnBlanksTheRestOfTheLineAndLineFeedIsIgnored) {
    import("AB\r\nCD\r\n");
    EXPECT_EQ(line_text(50), padded("AB"));
    EXPECT_EQ(line_text(51), padded("CD"));
    EXPECT_TRUE(line_in(50, kImportAttribute));
    EXPECT_TRUE(line_in(51, kImportAttribute));
    EXPECT_TRUE(line_untouched(52));
    EXPECT_EQ(s.char_at(0, 8), 'A');  // the edit window was refreshed
    EXPECT_EQ(s.attr_at(1, 9), kImportAttribute);

    import("A\nB");
    EXPECT_EQ(line_text(50).substr(0, 2), "AB");
    EXPECT_EQ(line_text(51), padded("CD"));  // still the first import's line
}

TEST_F(AsciiImport, ControlBytesAreShownAsTheirCharacters) {
    import(std::string("\t\x1a\x1b\x00", 4));
    EXPECT_EQ(s.char_at(0, 50), 9);
    EXPECT_EQ(s.char_at(1, 50), 26);
    EXPECT_EQ(s.char_at(2, 50), 27);
    EXPECT_EQ(s.char_at(3, 50), 0);
    EXPECT_EQ(s.attr_at(3, 50), kImportAttribute);
    EXPECT_EQ(s.attr_at(4, 50), kBlankFillAttribute);  // no carriage return: nothing blanked
}

TEST_F(AsciiImport, TextWithoutLineEndsRunsOnToTheNextLines) {
    std::string cnv;
    for (int i = 0; i < 2240; ++i) cnv.push_back(static_cast<char>('!' + i % 90));
    import(cnv);
    for (int line = 50; line < 78; ++line) {
        EXPECT_EQ(line_text(line), cnv.substr(static_cast<std::size_t>(line - 50) * 80, 80));
        EXPECT_TRUE(line_in(line, kImportAttribute));
    }
    EXPECT_TRUE(line_untouched(78));
}

TEST_F(AsciiImport, LongLineLosesItsOverflowToTheNextLine) {
    const std::string hundred = std::string(80, 'a') + std::string(20, 'b');
    import(hundred + "\r\nxyz\r\n");
    EXPECT_EQ(line_text(50), std::string(80, 'a'));
    EXPECT_EQ(line_text(51), padded("xyz"));
    EXPECT_TRUE(line_in(51, kImportAttribute));
    EXPECT_TRUE(line_untouched(52));
}

TEST_F(AsciiImport, TheImportEndsAtTheLineLimit) {
    std::string text;
    for (int n = 1; n <= 200; ++n) text += "line " + std::to_string(n) + "\r\n";
    const struct {
        int view_line;
        int last_line;
    } cases[] = {{50, 198}, {182, 198}};
    for (const auto& c : cases) {
        s.machine.memory.blank_fill();
        import(text, c.view_line);
        EXPECT_EQ(line_text(c.view_line), padded("line 1"));
        EXPECT_EQ(line_text(c.last_line),
                  padded("line " + std::to_string(c.last_line - c.view_line + 1)));
        EXPECT_TRUE(line_untouched(199)) << c.view_line;
        EXPECT_TRUE(line_untouched(c.view_line - 1)) << c.view_line;
    }
}

TEST_F(AsciiImport, NothingIsWrittenPastTheEndOfDisplayMemory) {
    // Without line ends the cells run on to line 199 and would then leave display memory.
    for (int view_line : {50, 182}) {
        SCOPED_TRACE(view_line);
        s.machine.memory.blank_fill();
        import(std::string(40000, 'z'), view_line);
        EXPECT_EQ(line_text(view_line), std::string(80, 'z'));
        EXPECT_EQ(line_text(199), std::string(80, 'z'));
        EXPECT_TRUE(line_in(199, kImportAttribute));
        EXPECT_TRUE(line_untouched(view_line - 1));
        EXPECT_EQ(s.char_at(79, 24), 'z');  // the window was refreshed
    }
}

TEST_F(AsciiImport, AnEmptyFileChangesNothingButRefreshesTheWindow) {
    s.machine.memory.put_cell(0, 8, 'W', 0x4E);  // window not yet stored
    import("");
    EXPECT_TRUE(line_untouched(50));
    EXPECT_EQ(s.char_at(0, 8), ' ');
}

TEST_F(AsciiImport, ANameOfNoFileFailsAndCreatesNothing) {
    // A directory under a valid name gives another code than a missing file. Asking for it in the
    // space-padded form also shows that the padding is dropped before the lookup, as otherwise it
    // would not be found.
    std::filesystem::create_directory(s.directory.path() / "SUB.ASC");
    s.machine.memory.put_cell(0, 8, 'W', 0x4E);
    // Counted before and after, because opening a missing name for writing would leave a new file
    // behind.
    const auto entries_before =
        std::distance(std::filesystem::directory_iterator(s.directory.path()),
                      std::filesystem::directory_iterator());
    EXPECT_EQ(failure_of("NEW.ASC"), failure_code::kFileNotFound);
    EXPECT_EQ(failure_of("NEW     .ASC"), failure_code::kFileNotFound);
    EXPECT_EQ(failure_of("SUB     .ASC"), failure_code::kPathFileAccessError);
    EXPECT_NE(failure_of(" 1234567 Bytes"), 0);  // the chooser's free-space row
    EXPECT_NE(failure_of("frei"), 0);
    EXPECT_EQ(failure_of(""), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.directory.path()),
                            std::filesystem::directory_iterator()),
              entries_before);
    EXPECT_EQ(s.char_at(0, 8), 'W');  // nothing refreshed
    EXPECT_TRUE(line_untouched(50));
}

TEST_F(AsciiImport, AnAsciiExportComesBackInTheActiveAttribute) {
    // The export writes the 80 characters of each line and CR LF.
    std::vector<std::string> lines;
    std::string exported;
    for (int n = 0; n < 30; ++n) {
        std::string line;
        for (int x = 0; x < 80; ++x) line.push_back(static_cast<char>(1 + (n * 80 + x) % 254));
        for (char& c : line)
            if (c == '\r' || c == '\n') c = '#';  // the export keeps these bytes; they split lines
        lines.push_back(line);
        exported += line + "\r\n";
    }
    import(exported, 60);
    for (int n = 0; n < 30; ++n) {
        EXPECT_EQ(line_text(60 + n), lines[static_cast<std::size_t>(n)]) << n;
        EXPECT_TRUE(line_in(60 + n, kImportAttribute)) << n;
    }
    EXPECT_TRUE(line_untouched(90));
}

TEST_F(AsciiImport, AMegabyteFileIsReadOnlyAsFarAsTheImportGoes) {
    std::string lines;
    for (int n = 1; lines.size() < 1'000'000; ++n) lines += "line " + std::to_string(n) + "\r\n";
    const struct {
        const char* what;
        std::string text;
        int last_line;  // the last display line written
        std::string last_line_text;
    } cases[] = {
        {"lines ending in CR LF, up to the line limit", lines, 198, padded("line 149")},
        {"no line ends, up to the end of display memory", std::string(1'000'000, 'z'), 199,
         std::string(80, 'z')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.machine.memory.blank_fill();
        testing::write_bytes(s.directory.path() / "BIG.ASC", c.text);
        // Taken after the file is written, so that only the import's reading lies between the two
        // counts.
        const auto before = testing::bytes_read_by_process();
        if (!before) GTEST_SKIP() << "this system does not count the bytes a process reads";
        import_ascii(s.editor, "BIG.ASC");
        const auto read = *testing::bytes_read_by_process() - *before;
        // The import needs about 1400 bytes of the numbered lines, or 12000 of the z's (150 lines
        // of 80). A quarter of the file leaves ample room for reading in blocks but not for
        // loading it whole.
        EXPECT_LT(read, c.text.size() / 4);
        EXPECT_EQ(line_text(c.last_line), c.last_line_text);
        EXPECT_TRUE(line_in(c.last_line, kImportAttribute));
    }
}

TEST_F(AsciiImport, AReadOnlyFileIsImported) {
    const auto file = s.directory.path() / "LOCKED.ASC";
    testing::write_bytes(file, "RO\r\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    // Root may open a file whatever its mode, so the import runs without privileges. It passes
    // only if the file is opened for reading alone.
    testing::run_unprivileged(s.directory.path(), [&] {
        import_ascii(s.editor, "LOCKED.ASC");
        EXPECT_EQ(line_text(50), padded("RO"));
    });
}

}  // namespace
}  // namespace glyphora
