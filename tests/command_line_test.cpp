// The command line run in-process: usage, conversions, failed files, PNG.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include "cli/commands.h"
#include "cli/utf8_locale.h"
#include "codecs/binary_text.h"
#include "codecs/editor_page.h"
#include "codecs/picture_encoders.h"
#include "codecs/sauce.h"
#include "codecs/terminal_art.h"
#include "codecs/utf8_text.h"
#include "core/palette.h"
#include "export_pictures.h"
#include "support/picture_files.h"
#include "support/png_pixels.h"
#include "support/temporary_directory.h"
#include "support/unprivileged.h"

namespace glyphora {
namespace {

using testing::names_in;

// The two streams are kept apart so that a test can demand an empty error stream while it compares
// the output byte for byte.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the program's entry point within the test process. The date and the build name are fixed,
// so SAUCE records that are newly made and the version line do not depend on the day or the build.
// With the default locale no UTF-8 warning appears; a test that wants one passes its own
// variables.
Outcome run(std::vector<std::string> arguments, LocaleVariables locale = {}) {
    // The views point into the strings of `arguments`, which is held by value and lives until the
    // function returns.
    std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_command_line(views, out, err, {nullptr, "20261224", "test", 0, locale});
    return {status, out.str(), err.str()};
}

FileBytes bytes_of(std::string_view text) {
    return FileBytes(text.begin(), text.end());
}

// Reads raw bytes, with no skipping of white space. A file that cannot be opened gives an empty
// result rather than an error, so most callers check the command's status before they compare
// contents.
FileBytes file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return FileBytes{std::istreambuf_iterator<char>(in), {}};
}

// The test framework builds a new fixture for each test, so each one has its own directory and its
// own copy of the picture. Tests that list the directory count on finding nothing there but what
// they made themselves.
class CommandLineTest : public ::testing::Test {
  protected:
    std::string path(std::string_view name) const { return (directory_.path() / name).string(); }

    // A BANNER file of the every-byte picture.
    std::string banner_file() const {
        // The name is the same on each call, so calling it again rewrites the same file with the
        // same bytes. Tests that list the directory have to expect pic.ban.
        const std::string file = path("pic.ban");
        testing::write_bytes(file,
                             encode_banner({picture_, {1, kPictureLines}, "", kColourSegment}));
        return file;
    }

    DisplayMemory picture_ = testing::every_byte_picture();
    testing::TemporaryDirectory directory_;
};

// None of the files named here exist. The usage status therefore also shows that arguments are
// checked before a file is opened; a missing file would give kExitFailedFile instead.
TEST_F(CommandLineTest, BadUsageExitsTwoWithAHint) {
    struct Case {
        std::vector<std::string> arguments;
        // Only the start of the message, without the "glyphora: " prefix. It is searched for in
        // the error stream, so a longer message still matches.
        std::string message;
    };
    // Options appear in both spellings, "--first 0" and "--first=9", and before as well as after
    // the file names. Both places and both forms must reach the same checks.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"convert", "a.ans", "b.ans", "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"convert", "a.ans"}, "convert wants an input and an output file"},
        {{"convert", "a.ans", "b.ans", "--to"}, "option '--to' needs a value"},
        {{"convert", "a.ans", "b.ans", "--to", "gif"}, "unknown format 'gif'"},
        {{"convert", "a.ans", "b.ans", "--from", "png"}, "the png format cannot be read"},
        {{"convert", "a.ans", "b.ans", "--to", "xb"}, "the xb format cannot be written"},
        {{"convert", "a.ans", "b.ans", "--first", "0"}, "--first wants a picture line from 1 on"},
        {{"convert", "a.ans", "b.ans", "--first=9", "--last=3"}, "--last is before --first"},
        {{"convert", "a.ans", "b.inc"}, "b.inc: an .INC file needs --to pas or --to asm"},
        {{"convert", "a.ans", "b.gif"}, "b.gif: unknown format; name one with --to"},
        {{"convert", "a.ans", "b.png", "--sauce"}, "--sauce is for ans, bin and asc output"},
        {{"convert", "a.ans", "b.bin", "--as-saved"}, "--as-saved is for ans output"},
        {{"convert", "a.ans", "b.ans", "--fragment"}, "--fragment is for html output"},
        {{"convert", "a.ans", "b.ans", "--sauce", "--no-sauce"},
         "--sauce and --no-sauce contradict"},
        {{"convert", "--size", "0", "a.ans", "b.png"}, "--size wants pixels 1-16384, not '0'"},
        {{"convert", "a.ans", "b.png", "--size=12px"}, "--size wants pixels 1-16384, not '12px'"},
        {{"convert", "--size", "64", "a.ans", "b.ans"}, "--size is for png output"},
        {{"show", "a.ans", "--size", "64"}, "option '--size' is not for show"},
        {{"show"}, "show wants at least one file"},
        {{"show", "a.ans", "--name", "x"}, "option '--name' is not for show"},
        {{"info", "a.foo"}, "a.foo: unknown format; name one with --from"},
        {{"--help", "x"}, "--help takes no arguments"},
        {{"a.ans", "b.ans"}, "unknown command 'a.ans'"},
        {{"convert", "--out-dir", "out", "a.ans"}, "--out-dir needs --to"},
        {{"convert", "--to", "png", "--out-dir", "out"}, "convert --out-dir wants at least one"},
        {{"convert", "--to", "png", "--out-dir=", "a.ans"}, "--out-dir wants a directory"},
        {{"convert", "a.ans", "b.ans", "c.ans"}, "convert wants an input and an output file"},
        {{"info", "-", "a.ans", "-"}, "standard input (-) can be read only once"},
        {{"show", "--force", "a.ans"}, "option '--force' is not for show"},
    };
    // Each case must give the status, the particular reason and the pointer to the help. The
    // reason is what tells the cases apart, since they share one status.
    for (const Case& c : cases) {
        const auto outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, kExitBadUsage) << c.message;
        EXPECT_NE(outcome.err.find("glyphora: " + c.message), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("Try 'glyphora --help'"), std::string::npos) << c.message;
    }
}

TEST_F(CommandLineTest, HelpAndVersion) {
    const auto help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with start position 0 can match only at the very beginning, so this tests for a
    // prefix.
    EXPECT_EQ(help.out.rfind("Usage:", 0), 0u);
    const auto version = run({"-V"});
    EXPECT_EQ(version.status, 0);
    // "test" is the build name that run() passes in. GLYPHORA_VERSION is a string literal joined
    // to its neighbours when the file is compiled.
    EXPECT_EQ(version.out, "glyphora " GLYPHORA_VERSION " (build test)\n");
}

// The expected bytes come from calling each encoder directly with the picture, the range and the
// name. The command must pick the right encoder, range and name; whether an encoder's bytes are
// right is not tested here.
TEST_F(CommandLineTest, EveryFormatIsWrittenWithTheSaveDialogsBytes) {
    const std::string input = banner_file();
    struct Case {
        std::string output;
        std::vector<std::string> options;
        PictureEncoder encoder;
        // The range the encoder is called with. Where --last is left out it mostly runs to the end
        // of the input, as in 7 to 150 for out.ban. The DMP and CNV cases, given only --first, are
        // compared with a range of that single line.
        SaveRange range;
    };
    // Upper-case extensions must be recognised too. The .inc cases name their format because that
    // extension serves both Pascal and assembler, and the ANSI case needs --as-saved to get the
    // save dialog's bytes.
    const Case cases[] = {
        {"out.ans", {"--first", "3", "--last", "40", "--as-saved"}, encode_ansi, {3, 40}},
        {"OUT.DMP", {"--first", "130"}, encode_dmp, {130, 130}},
        {"out.asc", {}, encode_ascii, {1, 150}},
        {"out.inc", {"--to", "asm", "--first", "2", "--last", "2"}, encode_assembler, {2, 2}},
        {"out.c", {"--last", "10"}, encode_c, {1, 10}},
        {"out.ban", {"--first", "7"}, encode_banner, {7, 150}},
        {"out.cnv", {"--first", "140"}, encode_cnv, {140, 140}},
        {"OUT.INC", {"--to", "pas", "--first", "1", "--last", "150"}, encode_pascal, {1, 150}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"convert", input, path(c.output)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto outcome = run(arguments);
        ASSERT_EQ(outcome.status, 0) << c.output << ": " << outcome.err;
        // The name given to the encoder is the output's file name up to its dot, in the case it
        // was typed: OUT.INC gives "OUT".
        const std::string stem = c.output.substr(0, c.output.find('.'));
        EXPECT_EQ(file_bytes(path(c.output)), c.encoder({picture_, c.range, stem, kColourSegment}))
            << c.output;
    }
    // A name with a leading digit and a space goes to the encoder as it was given. Any change to
    // make it fit the language is left to the encoder, and so is the same on both sides of the
    // comparison.
    ASSERT_EQ(run({"convert", input, path("n.c"), "--name", "9 lives"}).status, 0);
    EXPECT_EQ(file_bytes(path("n.c")), encode_c({picture_, {1, 150}, "9 lives", kColourSegment}));
}

// A picture larger than the editor's page, 200 x 400, printable glyphs in every attribute,
// as binary text with its SAUCE width.
FileBytes large_binary_text(int columns, int rows) {
    // Glyphs run through 33 to 126, so no cell is a space that a writer could drop at a line's
    // end. The attribute steps by 7, which shares no factor with 256, so each of the 256 values
    // turns up within any 256 cells in a row.
    FileBytes file;
    for (int k = 0; k < columns * rows; ++k) {
        file.push_back(static_cast<std::uint8_t>(33 + k % 94));
        file.push_back(static_cast<std::uint8_t>(k * 7 % 256));
    }
    // A binary text record stores half the width in its file type: 200 columns are written as 100.
    // An odd width cannot be expressed this way.
    append_sauce(file, {.data_type = sauce_type::kBinaryText, .file_type = columns / 2});
    return file;
}

// Sends one 200 x 400 picture through each format and back to binary text, then compares cells.
// Formats marked whole must return the full grid. The others are compared only with the part the
// editor's page holds, 80 x 150.
TEST_F(CommandLineTest, EveryFormatRoundTripsAPictureLargerThanThePage) {
    constexpr int kWide = 200;
    constexpr int kTall = 400;
    testing::write_bytes(path("large.bin"), large_binary_text(kWide, kTall));
    const DecodedPicture original = read_binary_text(large_binary_text(kWide, kTall));
    ASSERT_EQ(original.lines_used(), kTall);
    // The expected cells for the formats that hold a page only, cut from the original by the same
    // function that is later applied to the picture read back.
    const PictureBytes page = editor_page(original.cells());
    struct Case {
        std::string output;
        bool whole;    // the whole picture, else the editor's page
        bool colours;  // attributes kept too, else glyphs only
    };
    const Case cases[] = {
        {"out.ans", true, true},  {"out.bin", true, true},   {"out.txt", true, false},
        {"out.ban", false, true}, {"out.asc", false, false},
    };
    for (const Case& c : cases) {
        const auto converted = run({"convert", path("large.bin"), path(c.output)});
        ASSERT_EQ(converted.status, 0) << c.output << converted.err;
        // The second conversion appends .bin to the full output name. For out.bin that makes
        // out.bin.bin, so the file under test is not its own output.
        const auto shown = run({"convert", path(c.output), path(c.output + ".bin")});
        ASSERT_EQ(shown.status, 0) << c.output << shown.err;
        const DecodedPicture back = read_binary_text(file_bytes(path(c.output + ".bin")));
        const CellGrid cells = back.cells();
        // The size is asserted before the cells are visited, since the loops use the expected 200
        // and 400 and would otherwise index past a smaller picture.
        if (c.whole) {
            ASSERT_EQ(cells.columns, kWide) << c.output;
            ASSERT_EQ(cells.rows, kTall) << c.output;
            for (int row = 0; row < kTall; ++row) {
                for (int x = 0; x < kWide; ++x) {
                    ASSERT_EQ(cells.glyph(x, row), original.cells().glyph(x, row)) << c.output;
                    if (c.colours) {
                        ASSERT_EQ(cells.attribute(x, row), original.cells().attribute(x, row))
                            << c.output;
                    }
                }
            }
        } else {
            ASSERT_EQ(cells.columns, kColumns) << c.output;
            ASSERT_EQ(cells.rows, kPictureLines) << c.output;
            const PictureBytes again = editor_page(cells);
            // A page stores glyph and attribute in turn, so a step of 2 from offset 0 visits the
            // glyphs alone. That is what the ASCII format needs, as it keeps no colours.
            for (std::size_t at = 0; at < page.size(); at += c.colours ? 1 : 2)
                ASSERT_EQ(again[at], page[at]) << c.output << " at " << at;
        }
    }
}

// Three lines of input give three lines of output, not the full page. With --first 5 the start
// lies beyond the text; the range then is that one line, not an empty or reversed one. The sizes
// are exact multiples of a line, so they also show that no record was added.
TEST_F(CommandLineTest, TheDefaultRangeIsWhatTheInputCovered) {
    testing::write_bytes(path("short.ans"), "a\r\nb\r\nc");
    ASSERT_EQ(run({"convert", path("short.ans"), path("short.bin")}).status, 0);
    EXPECT_EQ(file_bytes(path("short.bin")).size(), 3u * kLineBytes);
    ASSERT_EQ(run({"convert", path("short.ans"), path("late.bin"), "--first", "5"}).status, 0);
    EXPECT_EQ(file_bytes(path("late.bin")).size(), 1u * kLineBytes);
}

// The record must follow the save dialog's bytes without changing them. The options' texts are
// UTF-8 on the command line and code page 437 in the record, where the u with two dots is the
// single byte 0x81.
TEST_F(CommandLineTest, AsSavedAnsiIsTheSaveDialogsBytesWithTheAskedRecord) {
    const std::string input = banner_file();
    const auto outcome =
        run({"convert", input, path("s.ans"), "--last", "30", "--as-saved", "--sauce", "--title",
             "Dünen", "--author", "me", "--group", "us", "--ice"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const FileBytes file = file_bytes(path("s.ans"));
    const FileBytes art = encode_ansi({picture_, {1, 30}, "", kColourSegment});
    // Art, one end-of-file byte, then the record. There are no comments, so no comment block comes
    // between. Asserting the size first also keeps the comparison below within the file.
    ASSERT_EQ(file.size(), art.size() + 1 + kSauceRecordBytes);
    EXPECT_TRUE(std::equal(art.begin(), art.end(), file.begin()));
    const auto split = split_sauce(file);
    ASSERT_TRUE(split.sauce);
    EXPECT_EQ(split.sauce->title, "D\x81nen");
    EXPECT_EQ(split.sauce->author, "me");
    EXPECT_EQ(split.sauce->group, "us");
    EXPECT_EQ(split.sauce->date, "20261224");
    // The recorded size counts the art alone, without the end-of-file byte and the record. The
    // line count of 30 comes from --last.
    EXPECT_EQ(split.sauce->file_size, art.size());
    EXPECT_EQ(split.sauce->columns(), 80);
    EXPECT_EQ(split.sauce->info2, 30);
    EXPECT_TRUE(split.sauce->ice());
}

// The input's record goes on to every output that holds one, the options' credits and flags
// over its own; a record is added where only it can say iCE; --no-sauce writes none.
TEST_F(CommandLineTest, SauceTravelsFromInputToOutput) {
    // The art sets blink (5) on a blue background (44), and its record says iCE. That bit then
    // means a bright background, which is why the flag has to reach the output for the picture to
    // keep its colours.
    FileBytes art = bytes_of("\x1b[1;5;44mX");
    append_sauce(art, {.title = "Old title",
                       .author = "Artist",
                       .group = "Crew",
                       .date = "19960704",
                       .data_type = sauce_type::kCharacter,
                       .file_type = sauce_type::kAnsiFile,
                       .info1 = 80,
                       .info2 = 1,
                       .flags = sauce_flags(true, 9, 1),
                       .font_name = "IBM VGA",
                       .comments = {"greets"}});
    testing::write_bytes(path("in.ans"), art);
    // The same blink bit with no record to explain it. A command must be told --ice to read it as
    // a bright background.
    FileBytes bare_ice = bytes_of("\x1b[5;44mX");
    testing::write_bytes(path("bare.ans"), bare_ice);
    const std::string plain = banner_file();  // blink bits, no iCE, no record

    // Cases without a record leave the other expectations blank. Data type 1 is character art and
    // 5 is binary text, so an output in another format must get a new type and not a copy of the
    // input's.
    struct Case {
        std::vector<std::string> arguments;
        bool record;
        std::string title;
        int data_type;
        bool ice;
        int letter_spacing;
    };
    // Text output has no record unless asked, and with --sauce its iCE flag is off although the
    // input's was on. For bare.ans, --ice alone brings a record to the binary output, while naming
    // an author brings one to the ANSI output of a picture that has none. One replaced field
    // leaves the others: with --title the artist and crew remain.
    const Case cases[] = {
        {{"convert", path("in.ans"), path("o.ans")}, true, "Old title", 1, true, 9},
        {{"convert", path("in.ans"), path("o.bin")}, true, "Old title", 5, true, 9},
        {{"convert", path("in.ans"), path("o.asc")}, false, "", 0, false, 0},
        {{"convert", path("in.ans"), path("o.asc"), "--sauce"}, true, "Old title", 1, false, 9},
        {{"convert", path("in.ans"), path("o.ans"), "--title", "New", "--8px", "--no-ice"},
         true,
         "New",
         1,
         false,
         8},
        {{"convert", path("in.ans"), path("o.ans"), "--no-sauce"}, false, "", 0, false, 0},
        {{"convert", path("bare.ans"), path("o.bin"), "--ice"}, true, "", 5, true, 0},
        {{"convert", path("bare.ans"), path("o.ans"), "--ice", "--no-sauce"},
         false,
         "",
         0,
         false,
         0},
        {{"convert", plain, path("o.bin"), "--last", "2"}, false, "", 0, false, 0},
        {{"convert", plain, path("o.ans"), "--author", "me"}, true, "", 1, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.emplace_back("--force");  // each case writes over the one before
        const auto outcome = run(arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // Position 1 holds the input and position 2 the output. Cases must keep their options
        // after these two.
        const std::string output = c.arguments[2];
        const auto split = split_sauce(file_bytes(output));
        const std::string what = c.arguments[1] + " -> " + output;
        ASSERT_EQ(split.sauce.has_value(), c.record) << what;
        if (!c.record) {
            // With no record the content must be the whole file. A leftover end-of-file byte or
            // comment block would make it shorter than the file.
            EXPECT_EQ(file_bytes(output).size(), split.content.size()) << what;
            continue;
        }
        EXPECT_EQ(split.sauce->title, c.title) << what;
        EXPECT_EQ(split.sauce->data_type, c.data_type) << what;
        EXPECT_EQ(split.sauce->ice(), c.ice) << what;
        EXPECT_EQ(split.sauce->letter_spacing(), c.letter_spacing) << what;
        EXPECT_EQ(split.sauce->columns(), 80) << what;
        // Only in.ans has a record of its own, so its credits, font, comment and old date must
        // come through. Records made for the other inputs carry the date given to run().
        if (c.arguments[1] == path("in.ans")) {
            EXPECT_EQ(split.sauce->author, "Artist") << what;
            EXPECT_EQ(split.sauce->group, "Crew") << what;
            EXPECT_EQ(split.sauce->date, "19960704") << what;
            EXPECT_EQ(split.sauce->font_name, "IBM VGA") << what;
            EXPECT_EQ(split.sauce->aspect_ratio(), 1) << what;
            EXPECT_EQ(split.sauce->comments, std::vector<std::string>{"greets"}) << what;
        } else {
            EXPECT_EQ(split.sauce->date, "20261224") << what;
        }
    }
}

// Cells that spell a SAUCE id 128 bytes before the end would be cut by every reader: a real
// record goes after them, unless --no-sauce, which is warned about; so are binary text wider
// than its record can say and ANSI of another width than 80 without its record.
TEST_F(CommandLineTest, ContentThatEndsLikeARecordGetsARealOne) {
    // The id goes at offset 2 * 160 - 128 = 192, so the first two lines end as if in a record. The
    // third line keeps the input itself from ending that way, and it is read in full; --last 2
    // then brings the id into the critical place.
    std::string cells(3 * kLineBytes, '\x07');
    const std::string id = "SAUCE00";
    std::copy(id.begin(), id.end(), cells.begin() + 2 * kLineBytes - kSauceRecordBytes);
    testing::write_bytes(path("in.bin"), cells);
    const auto outcome = run({"convert", path("in.bin"), path("out.bin"), "--last", "2"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // Readers look at the last 128 bytes only, so a real record behind the cells hides the false
    // one. Its type and width show that the record found is the real one.
    const auto split = split_sauce(file_bytes(path("out.bin")));
    ASSERT_TRUE(split.sauce);
    EXPECT_EQ(split.sauce->data_type, sauce_type::kBinaryText);
    EXPECT_EQ(split.sauce->columns(), kColumns);
    // Reading the output and writing it once more must bring back both lines in full, including
    // the cells that spell the id.
    const auto again = run({"convert", path("out.bin"), path("again.bin")});
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(testing::text_of(split_sauce(file_bytes(path("again.bin"))).content),
              cells.substr(0, 2 * kLineBytes));
    // Wider than a binary text record can say: written, and said.
    FileBytes wide(600, 'w');
    // The character record keeps its width in info1, which has room for 600. The binary text
    // record has one byte for half the width, hence at most 2 * 255 = 510 columns.
    append_sauce(wide, {.data_type = sauce_type::kCharacter,
                        .file_type = sauce_type::kAnsiFile,
                        .info1 = 600,
                        .info2 = 1});
    testing::write_bytes(path("wide.ans"), wide);
    const auto too_wide = run({"convert", path("wide.ans"), path("wide.bin")});
    EXPECT_EQ(too_wide.status, 0);
    EXPECT_NE(too_wide.err.find("at most 510 columns"), std::string::npos) << too_wide.err;

    // The same 600 columns fit an ANSI record, but --no-sauce leaves it out. Without it readers
    // assume 80 columns, so the one line would come back folded. The file is written all the same,
    // with status 0.
    const auto unwrapped = run({"convert", path("wide.ans"), path("wide2.ans"), "--no-sauce"});
    EXPECT_EQ(unwrapped.status, 0);
    EXPECT_NE(unwrapped.err.find("readers wrap at 80 columns, not at this picture's 600"),
              std::string::npos)
        << unwrapped.err;

    // The first conversion again, now with the record forbidden. The user's choice is obeyed and
    // the risk is named in a warning.
    const auto bare =
        run({"convert", path("in.bin"), path("bare.bin"), "--last", "2", "--no-sauce"});
    EXPECT_EQ(bare.status, 0);
    EXPECT_NE(bare.err.find("read as a SAUCE record"), std::string::npos) << bare.err;
}

// The page's title and meta tags are the SAUCE credits (the options' over the input's), else
// the output's stem; --no-sauce leaves only the stem.
TEST_F(CommandLineTest, HtmlCarriesTheCredits) {
    // Background 41 is red, display colour 4. With iCE the blink bit adds 8 and the page must use
    // class b12; with --no-ice it stays b4 and a separate class k marks the blinking.
    FileBytes art = bytes_of("\x1b[5;41mX");
    append_sauce(art, {.title = "Dunes",
                       .author = "Artist",
                       .data_type = sauce_type::kCharacter,
                       .file_type = sauce_type::kAnsiFile,
                       .info1 = 80,
                       .flags = sauce_flags(true, 0, 0)});
    testing::write_bytes(path("in.ans"), art);
    struct Case {
        // `present` and `absent` are pieces searched for anywhere in the page. The absent ones
        // catch a credit that should have been replaced or dropped, which a search for the new
        // text alone would miss.
        std::vector<std::string> options;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The author with an ampersand has to appear escaped in the attribute, and Artist must then be
    // gone. With --no-sauce the title falls back to the output's stem, "page". A fragment has
    // neither title nor html element, only the pre element.
    const Case cases[] = {
        {{}, {"<title>Dunes</title>", "<meta name=\"author\" content=\"Artist\">", "b12"}, {}},
        {{"--author", "Me & you"}, {"content=\"Me &amp; you\""}, {"Artist"}},
        {{"--no-sauce"}, {"<title>page</title>"}, {"Artist", "Dunes"}},
        {{"--no-ice"}, {"class=\"b4 k\""}, {"b12"}},
        {{"--fragment"}, {"<pre"}, {"<title>", "<html"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"convert", path("in.ans"), path("page.html")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto outcome = run(arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const std::string page = testing::text_of(file_bytes(path("page.html")));
        for (const std::string& text : c.present)
            EXPECT_NE(page.find(text), std::string::npos) << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(page.find(text), std::string::npos) << text;
    }
}

TEST_F(CommandLineTest, TextAndTerminalOutput) {
    const std::string input = banner_file();
    ASSERT_EQ(run({"convert", input, path("t.txt"), "--last", "4"}).status, 0);
    // The .txt output is plain text in UTF-8, with no colours. It is compared with the text
    // encoder's bytes for the same four lines.
    EXPECT_EQ(file_bytes(path("t.txt")), utf8_text_bytes(store_lines(picture_, {1, 4})));
    // A .utf8 file holds what show prints, escape sequences included. The two ways to the same
    // picture must not drift apart, so they are compared with each other and then with the encoder
    // called directly.
    ASSERT_EQ(run({"convert", input, path("t.utf8"), "--last", "4"}).status, 0);
    const auto shown = run({"show", input, "--last", "4"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(testing::text_of(file_bytes(path("t.utf8"))), shown.out);
    // The output stream here is a string, not a terminal, and the expected drawing uses the
    // sixteen colours with real blinking.
    EXPECT_EQ(shown.out,
              testing::text_of(terminal_art_bytes(store_lines(picture_, {1, 4}),
                                                  ColourMode::kSixteen, BlinkMeaning::kBlink)));
    EXPECT_EQ(shown.err, "");

    // Where the locale is not UTF-8, a warning, and the same picture all the same.
    const auto warned = run({"show", input, "--last", "4"}, {nullptr, nullptr, "C"});
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.out, shown.out);
    EXPECT_EQ(warned.err, show_without_utf8_line("LANG=C") + "\n");
}

// Covers losses that do not stop a conversion: lines that do not fit, glyphs a format cannot carry
// and characters without a glyph. Each must be reported and still end with status 0. Most error
// texts are compared in full, so an extra or repeated warning fails the test as well.
TEST_F(CommandLineTest, WarningsGoToStandardErrorAndTheConversionSucceeds) {
    // 200 line feeds and one character make 201 lines of one column. The C format holds the
    // editor's 150 lines, so this is cut there.
    testing::write_bytes(path("tall.ans"), std::string(200, '\n') + "x");
    testing::write_bytes(path("odd.txt"), "\xE2\x82\xAC\xE2\x82\xAC\n");
    // The editor's formats hold its page only: the rest is cut with a warning.
    const auto tall = run({"convert", path("tall.ans"), path("tall.c")});
    EXPECT_EQ(tall.status, 0);
    EXPECT_EQ(tall.err,
              "glyphora: " + path("tall.ans") + ": cut to 80 x 150 (the input is 1 x 201)\n");
    // Binary text has no such limit: 201 lines come out, each filled up to 80 columns, and there
    // is nothing to warn about.
    const auto whole = run({"convert", path("tall.ans"), path("tall.bin")});
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");
    EXPECT_EQ(file_bytes(path("tall.bin")).size(), 201u * kLineBytes);
    // Glyphs that act in ANSI: named once, with the first one's place, and the file written.
    std::string cells(2 * kLineBytes, '\0');
    // The cells start as zeros, glyph and attribute alike. This loop sets only the odd bytes, the
    // attributes, to the normal 7.
    for (std::size_t at = 0; at < cells.size(); at += 2) cells[at + 1] = 0x07;
    cells[(kColumns + 4) * 2] = 26;
    cells[(kColumns + 9) * 2] = 10;
    testing::write_bytes(path("acting.bin"), cells);
    const auto acting = run({"convert", path("acting.bin"), path("acting.ans")});
    EXPECT_EQ(acting.status, 0);
    EXPECT_EQ(acting.err, "glyphora: " + path("acting.ans") +
                              ": 2 cells hold glyphs that ANSI cannot carry (9, 10, 13, 26, 27), "
                              "the first at column 5 of line 2; written as the nearest glyphs it "
                              "can (o, 254, 14, 16, 17)\n");
    // The empty first line becomes a bare line end, and each gap of four empty cells a cursor move
    // to the right. Glyph 26 is written as 16 (0x10) and glyph 10 as 254 (0xFE), because a
    // terminal would obey the originals instead of drawing them.
    EXPECT_EQ(testing::text_of(file_bytes(path("acting.ans"))), "\r\n\x1b[4C\x10\x1b[4C\xfe");
    const auto odd = run({"convert", path("odd.txt"), path("odd.asc")});
    EXPECT_EQ(odd.status, 0);
    EXPECT_EQ(odd.err, "glyphora: " + path("odd.txt") +
                           ": 2 characters without a code page 437 glyph became \"?\"\n");
}

TEST_F(CommandLineTest, FailedFilesExitOneNamingFileAndReason) {
    // The literal is in two parts because a hex escape takes in all hex digits that follow: "\x5D"
    // directly before "abc" would be read as one escape. The explicit length keeps the zero byte
    // from ending the string.
    testing::write_bytes(path("short.ban"), std::string("\xFD\x00\xB8\x40\x1F\xC0\x5D"
                                                        "abc",
                                                        10));
    // One directory serves twice, as an input that cannot be read and as an output that cannot be
    // replaced.
    std::filesystem::create_directory(path("dir.ans"));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The message names the file at fault, which is the output in two of the cases. With --from xb
    // the extension is overruled, so the same short file fails for a different reason.
    const Case cases[] = {
        {{"convert", path("missing.ans"), path("x.bin")},
         path("missing.ans") + ": No such file or directory"},
        {{"convert", path("dir.ans"), path("x.bin")}, path("dir.ans") + ": Is a directory"},
        {{"convert", path("short.ban"), path("x.bin")},
         path("short.ban") + ": the image is shorter than its header says"},
        {{"convert", path("short.ban"), path("x.bin"), "--from", "xb"},
         path("short.ban") + ": not an XBin file"},
        {{"convert", banner_file(), path("dir.ans")}, path("dir.ans") + ": Is a directory"},
        {{"convert", banner_file(), path("nodir/x.ans")},
         path("nodir/x.ans") + ": No such file or directory"},
        {{"info", path("missing.ans")}, path("missing.ans") + ": No such file or directory"},
        {{"show", path("missing.ans")}, path("missing.ans") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        const auto outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, kExitFailedFile) << c.message;
        // The whole error stream is compared: one line, without the pointer to the help that bad
        // usage gets.
        EXPECT_EQ(outcome.err, "glyphora: " + c.message + "\n");
    }
    // No x.bin may be left, nor a temporary or partly written file. pic.ban is there because
    // banner_file() wrote it.
    EXPECT_EQ(names_in(directory_.path()),
              (std::vector<std::string>{"dir.ans", "pic.ban", "short.ban"}));
}

TEST_F(CommandLineTest, ConvertNeverWritesOverItsInput) {
    // More lines than the picture holds and a SAUCE record: what a rewrite in place would lose.
    const std::string art = std::string(200, '\n') + "x\x1a" + std::string(128, 'S');
    testing::write_bytes(path("art.ans"), art);
    std::filesystem::create_directory(path("sub"));
    // The links have other names than the input but lead to the same file, and a hard link cannot
    // even be recognised from its path. Comparing path strings would let all but the first case
    // through.
    std::filesystem::create_symlink(path("art.ans"), path("link.ans"));
    std::filesystem::create_hard_link(path("art.ans"), path("hard.ans"));
    const struct {
        const char* what;
        std::string output;
    } cases[] = {
        {"the same path", path("art.ans")},
        {"the same file spelled otherwise", path("sub/../art.ans")},
        {"a symbolic link", path("link.ans")},
        {"a hard link", path("hard.ans")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // --to is given although the extension names the same format, so the refusal cannot depend
        // on how the format was found.
        const auto outcome = run({"convert", path("art.ans"), c.output, "--to", "ans"});
        EXPECT_EQ(outcome.status, kExitFailedFile);
        EXPECT_EQ(outcome.err, "glyphora: " + c.output +
                                   ": Is the input file; convert never writes over its input\n");
        // Checked after each case, since the later ones need the input intact as well.
        EXPECT_EQ(testing::text_of(file_bytes(path("art.ans"))), art);
    }
    // The symbolic link must still be one. Replacing it with a regular file would leave the
    // input's bytes unharmed and still be wrong.
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.ans")));
    EXPECT_EQ(names_in(directory_.path()),
              (std::vector<std::string>{"art.ans", "hard.ans", "link.ans", "sub"}));
    // An output not there yet is written, with the input read through its link.
    EXPECT_EQ(run({"convert", path("link.ans"), path("new.bin")}).status, kExitSuccess);
    EXPECT_TRUE(std::filesystem::exists(path("new.bin")));
}

TEST_F(CommandLineTest, AReadOnlyDirectoryKeepsThePreviousFileAndGetsNothingElse) {
    const std::string input = banner_file();
    // Mode 0555 allows reading and entering the directory but not adding, renaming or removing
    // entries. It is set back to 0755 at the end so that the entry in it can be deleted again.
    const auto target = directory_.path() / "ro";
    std::filesystem::create_directory(target);
    testing::write_bytes(target / "old.ans", "previous");
    ::chmod(target.c_str(), 0555);
    // Root is not held back by directory modes, so the conversion has to run without privileges
    // for the failure to occur.
    testing::run_unprivileged(directory_.path(), [&] {
        const auto outcome = run({"convert", input, (target / "old.ans").string(), "--force"});
        EXPECT_EQ(outcome.status, kExitFailedFile);
        EXPECT_NE(outcome.err.find("Permission denied"), std::string::npos) << outcome.err;
        // Both halves matter: the old contents must survive, and the directory must hold nothing
        // besides the old file, such as a temporary one.
        EXPECT_EQ(testing::text_of(file_bytes(target / "old.ans")), "previous");
        EXPECT_EQ(names_in(target), std::vector<std::string>{"old.ans"});
    });
    ::chmod(target.c_str(), 0755);
}

// A file that is replaced keeps its permissions, whatever the process's umask would give.
TEST_F(CommandLineTest, AReplacedFileKeepsItsMode) {
    const std::string input = banner_file();
    // PNG and ANSI output are both tried. Mode 0604 is one that the usual umasks do not produce
    // (022 gives 0644, 077 gives 0600), so it can only come from the file that was there before.
    for (const std::string name : {"old.png", "old.ans"}) {
        testing::write_bytes(path(name), "previous");
        ::chmod(path(name).c_str(), 0604);
        const auto outcome = run({"convert", input, path(name), "--force"});
        ASSERT_EQ(outcome.status, kExitSuccess) << outcome.err;
        // Shows that the file really was replaced; a conversion that left it alone would keep the
        // mode too.
        EXPECT_NE(testing::text_of(file_bytes(path(name))), "previous") << name;
        EXPECT_EQ(std::filesystem::status(path(name)).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::others_read)
            << name;
    }
}

TEST_F(CommandLineTest, AnUnreadableFileIsRefused) {
    testing::write_bytes(path("locked.ans"), "art");
    ::chmod(path("locked.ans").c_str(), 0);
    // Mode 0 does not stop root from reading, so this also runs without privileges.
    testing::run_unprivileged(directory_.path(), [&] {
        const auto outcome = run({"convert", path("locked.ans"), path("x.bin")});
        EXPECT_EQ(outcome.status, kExitFailedFile);
        EXPECT_EQ(outcome.err, "glyphora: " + path("locked.ans") + ": Permission denied\n");
    });
}

// picture_for_editor returns either the picture or an exit status, and each check first asks which
// of the two it got. Messages go to the stream passed in; the calls that should succeed are given
// the real error stream, so an unexpected message shows in the test's output.
TEST_F(CommandLineTest, TheEditorsFileIsReadOrItsFailureReported) {
    testing::write_bytes(path("a.ans"), "\x1b[1;34mx");
    // The views in the argument array do not own their text. The path needs a named string that
    // outlives the call.
    const std::string file = path("a.ans");
    const std::string_view arguments[] = {file};
    const auto opened = picture_for_editor(arguments, std::cerr);
    ASSERT_TRUE(std::holds_alternative<PictureBytes>(opened));
    const auto& picture = std::get<PictureBytes>(opened);
    EXPECT_EQ(picture[0], 'x');
    // Glyph and attribute lie side by side. Code 34 gives blue, display colour 1, and bold adds 8:
    // 0x09.
    EXPECT_EQ(picture[1], 0x09);
    // --from names the format of a file whose extension does not.
    testing::write_bytes(path("credits.dat"), "ab\ncd\n");
    const std::string dat = path("credits.dat");
    const std::string_view with_from[] = {dat, "--from", "asc"};
    const auto text = picture_for_editor(with_from, std::cerr);
    ASSERT_TRUE(std::holds_alternative<PictureBytes>(text));
    // Offset kLineBytes is the first cell of the second line, so the line feed in the text did
    // start a new line.
    EXPECT_EQ(std::get<PictureBytes>(text)[kLineBytes], 'c');
    EXPECT_EQ(std::get<PictureBytes>(text)[kLineBytes + 1], 0x07);
    // A format that cannot be read, an option the editor does not take, and a file whose format is
    // neither named nor known by its extension. The last is the same file that was read a moment
    // ago with --from asc.
    for (const auto& wrong :
         {std::vector<std::string_view>{dat, "--from", "png"},
          std::vector<std::string_view>{dat, "--first", "2"}, std::vector<std::string_view>{dat}}) {
        std::ostringstream err;
        const auto refused = picture_for_editor(wrong, err);
        ASSERT_TRUE(std::holds_alternative<int>(refused)) << wrong.size();
        EXPECT_EQ(std::get<int>(refused), kExitBadUsage) << err.str();
    }
    // NFO and DIZ files with escape sequences are ANSI art.
    for (const std::string name : {"FILE_ID.DIZ", "release.nfo"}) {
        testing::write_bytes(path(name), "\x1b[1;34mx");
        const std::string scene_path = path(name);
        const std::string_view scene_file[] = {scene_path};
        const auto scene_text = picture_for_editor(scene_file, std::cerr);
        ASSERT_TRUE(std::holds_alternative<PictureBytes>(scene_text)) << name;
        // Attribute 9 instead of 7 shows that the escape sequence was carried out and not shown as
        // characters.
        EXPECT_EQ(std::get<PictureBytes>(scene_text)[1], 0x09);
    }
    struct Case {
        std::string file;
        int status;
    };
    // a.png is never created, yet the status is that of bad usage: the format is judged before the
    // file is opened. Only missing.ans gets as far as the failed opening.
    for (const Case& c :
         {Case{path("missing.ans"), kExitFailedFile},
          Case{directory_.path().string(), kExitBadUsage}, Case{path("a.png"), kExitBadUsage}}) {
        std::ostringstream err;
        const std::string_view failing[] = {c.file};
        const auto failed = picture_for_editor(failing, err);
        ASSERT_TRUE(std::holds_alternative<int>(failed)) << c.file;
        EXPECT_EQ(std::get<int>(failed), c.status) << c.file;
        EXPECT_EQ(err.str().rfind("glyphora: " + c.file, 0), 0u) << err.str();
    }
}

TEST_F(CommandLineTest, InfoTellsFormatSizeAndSauce) {
    // Twelve lines of text go through a conversion with a record first, so info has both a picture
    // size and a record to report.
    std::string text;
    for (int line = 0; line < 12; ++line) text += "abc\n";
    testing::write_bytes(path("t.txt"), text);
    ASSERT_EQ(
        run({"convert", path("t.txt"), path("s.ans"), "--as-saved", "--sauce", "--title", "T"})
            .status,
        0);
    const auto outcome = run({"info", path("s.ans")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, path("s.ans") +
                               ": ANSI art (SAUCE and iCE read), 80 x 12, 12 lines used\n"
                               "  title: T\n  date: 20261224\n"
                               "  SAUCE data type 1, file type 1, width 80, 12 lines\n"
                               "  iCE colours: no\n");
    // The flags' iCE and letter spacing, and the font.
    std::string record = testing::sauce_record(80, 1 | 4);
    // Puts a font name into the record's font field. Replacing 8 characters with 8 keeps the
    // record at its fixed length, and the trailing space must not show up in the output.
    record.replace(106, 8, "IBM VGA ");
    testing::write_bytes(path("spaced.ans"), "x\x1a" + record);
    const auto spaced = run({"info", path("spaced.ans")}).out;
    EXPECT_NE(spaced.find("\n  iCE colours: yes, letter spacing 9 px, font IBM VGA\n"),
              std::string::npos)
        << spaced;

    // One file with bare line feeds and one with CR LF, given in a single call. info reports them
    // in the order of the arguments.
    testing::write_bytes(path("x.nfo"), "a\nb\n");
    testing::write_bytes(path("FILE_ID.DIZ"), "a\r\nb\r\n\tc\r\n");
    EXPECT_EQ(run({"info", path("x.nfo"), path("FILE_ID.DIZ")}).out,
              path("x.nfo") + ": text in code page 437, 80 x 2, 2 lines used\n  line ends: LF\n" +
                  path("FILE_ID.DIZ") +
                  ": text in code page 437, 80 x 3, 3 lines used\n  line ends: CR LF\n");
}

// What jq, a JSON reader of its own, makes of `json` with `filter`, one value a line.
std::string jq(const std::filesystem::path& json, std::string_view filter) {
    // The command goes through the shell with the filter and the path in single quotes, so neither
    // may contain one.
    const std::string command = "jq -c '" + std::string(filter) + "' '" + json.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    // A failing jq adds a text that no expectation contains, so invalid JSON makes the comparison
    // fail even when jq printed some values before it stopped.
    if (pipe != nullptr && pclose(pipe) != 0) out += "(jq failed)";
    return out;
}

// info --json: one object a line, each SAUCE field, the flags taken apart, iCE as the file
// means it, warnings, and names and texts that JSON carries whole.
TEST_F(CommandLineTest, InfoAsJsonHoldsEveryField) {
    if (std::system("command -v jq >/dev/null 2>&1") != 0) GTEST_SKIP() << "jq is not installed";
    // The flags are 1 for iCE, 4 for 9 pixels and 16 for a square aspect, together the 21 expected
    // in the raw flags field below. The last argument announces one comment.
    std::string record = testing::sauce_record(80, 1 | 4 | 16, 1);
    record.replace(106, 8, "IBM VGA ");
    record[100] = 7;  // tinfo3
    std::string comment = "a \"quoted\" \\ comment";
    // Comment lines have a fixed length in the file and are filled up with spaces. The JSON must
    // give the text without them.
    comment.resize(kSauceCommentBytes, ' ');
    // The order is fixed by the format: the art, the end-of-file byte, the comment block with its
    // id, and the record at the very end.
    testing::write_bytes(path("art.ans"),
                         "\x1b[38;5;196mx\x1a"
                         "COMNT" +
                             comment + record);
    // A double quote and a control byte in a file name. The quote must be escaped for JSON; the
    // control byte is given as the four characters of its hex escape, whose backslash is escaped
    // in turn.
    const std::string odd_name = path("na\"me\x01.nfo");
    testing::write_bytes(odd_name, "a\nb\n");
    // Both strings have explicit lengths because the header contains zero bytes. Without them it
    // would end early.
    testing::write_bytes(path("ice.xb"), std::string("XBIN\x1a\x02\x00\x01\x00\x10\x08", 11) +
                                             std::string("x\x07x\x07", 4));
    const auto outcome = run({"info", "--json", path("art.ans"), odd_name, path("ice.xb")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // One line for each file, which only holds if no line break gets into an object from a name or
    // comment.
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 3);
    testing::write_bytes(path("info.json"), outcome.out);
    // Fields that do not apply are null: line ends for ANSI art, letter spacing where no record
    // gives one. Warnings are always a list, empty if there is nothing to say. Colour 196 lies
    // beyond the sixteen and causes the single warning.
    EXPECT_EQ(jq(path("info.json"),
                 "[.format, .width, .height, .lines_used, .ice, .letter_spacing, .line_ends, "
                 ".warnings]"),
              "[\"ans\",1,1,1,true,9,null,[\"1 cell in colours beyond the 16 drawn in the "
              "nearest of them\"]]\n"
              "[\"asc\",80,2,2,false,null,\"LF\",[]]\n"
              "[\"xb\",2,1,1,true,null,null,[]]\n");
    // select drops the objects whose sauce is null, which leaves only art.ans. Raw numbers and
    // their meanings stand side by side, such as flags 21 next to ice, letter_spacing and
    // aspect_ratio.
    EXPECT_EQ(jq(path("info.json"), "select(.sauce) | .sauce"),
              "{\"title\":\"" + std::string(35, 'T') + "\",\"author\":\"" + std::string(20, 'A') +
                  "\",\"group\":\"" + std::string(20, 'G') +
                  "\",\"date\":\"20261224\",\"file_size\":0,\"data_type\":1,\"file_type\":1,"
                  "\"tinfo1\":80,\"tinfo2\":0,\"tinfo3\":7,\"tinfo4\":0,\"flags\":21,\"ice\":true,"
                  "\"letter_spacing\":9,\"aspect_ratio\":\"square\",\"font\":\"IBM VGA\","
                  "\"comments\":[\"a \\\"quoted\\\" \\\\ comment\"]}\n");
    EXPECT_EQ(jq(path("info.json"), ".file"), "\"" + path("art.ans") + "\"\n\"" +
                                                  path("na\\\"me\\\\x01.nfo") + "\"\n\"" +
                                                  path("ice.xb") + "\"\n");
}

TEST_F(CommandLineTest, PngSizeAndColours) {
    DisplayMemory memory;
    memory.blank_fill();
    const int line = display_line_of(1);
    memory.put_cell(0, line, 219, 0x0C);  // full block, light red
    memory.put_cell(1, line, ' ', 0x10);  // blue background
    memory.put_cell(2, line, ' ', 0x80);  // blinking on black
    memory.put_cell(3, line, 219, 0x0A);  // full block, light green
    testing::write_bytes(path("p.bin"), binary_text_bytes(store_lines(memory, {1, 2})));
    // Letter spacing changes the cell width only. The meaning of the blink bit changes only the
    // background of the third cell.
    struct Case {
        std::vector<std::string> options;
        int cell_width;
        Rgb blink_background;
    };
    // Attribute 0x80 is blink on black. Normally its background is colour 0; with --ice the high
    // bit counts as brightness and makes it colour 8.
    const Case cases[] = {
        {{}, 8, kPalette[0]},
        {{"--9px"}, 9, kPalette[0]},
        {{"--ice"}, 8, kPalette[8]},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"convert", path("p.bin"), path("p.png")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(run(arguments).status, 0);
        const testing::PngPixels pixels = testing::decode_png(file_bytes(path("p.png")));
        ASSERT_EQ(pixels.width, 80 * c.cell_width);
        ASSERT_EQ(pixels.height, 2 * 16);
        // Pixels are taken at column 3, row 7 of a cell, well inside the 8 x 16 glyph. With
        // 9-pixel cells the third cell's sample is at 2 * 9 + 3 = 21. The first and fourth cells
        // are full blocks and so show their foreground.
        EXPECT_EQ(pixels.at(3, 7), kPalette[12]);
        EXPECT_EQ(pixels.at(c.cell_width + 3, 7), kPalette[1]);
        EXPECT_EQ(pixels.at(2 * c.cell_width + 3, 7), c.blink_background);
        EXPECT_EQ(pixels.at(3 * c.cell_width + 3, 7), kPalette[10]);
        // Row 16 + 7 belongs to the second line, which was left blank and must be black.
        EXPECT_EQ(pixels.at(3, 16 + 7), kPalette[0]);
    }
}

// As a file manager runs a thumbnailer: a size, the format named, an output without an
// extension. The 640 x 400 image fits within the size with the cells' aspect.
TEST_F(CommandLineTest, PngScaledToFitASize) {
    DisplayMemory memory;
    memory.blank_fill();
    // 25 lines of 80 cells make 640 x 400 pixels before scaling.
    testing::write_bytes(path("p.bin"), binary_text_bytes(store_lines(memory, {1, 25})));
    struct Case {
        std::string size;
        int width;
        int height;
    };
    // For 128 the factor is 128 / 640 = 0.2, which takes the height from 400 to 80. A size larger
    // than the image leaves it as it is: pictures are reduced, not enlarged.
    for (const Case& c : {Case{"128", 128, 80}, Case{"64", 64, 40}, Case{"5000", 640, 400}}) {
        ASSERT_EQ(
            run({"convert", "--size", c.size, "--to", "png", path("p.bin"), path("thumb")}).status,
            0);
        const testing::PngPixels pixels = testing::decode_png(file_bytes(path("thumb")));
        EXPECT_EQ(pixels.width, c.width) << c.size;
        EXPECT_EQ(pixels.height, c.height) << c.size;
    }
}

TEST_F(CommandLineTest, PngLetterSpacingAndIceComeFromSauce) {
    // The single cell drawn is the space after the escape sequence. It has no foreground pixels,
    // so any pixel in it shows the background.
    const std::string_view blink_on_black = "\x1b[5;40m ";
    FileBytes art(blink_on_black.begin(), blink_on_black.end());
    append_sauce(art, {.data_type = sauce_type::kCharacter,
                       .file_type = sauce_type::kAnsiFile,
                       .info1 = 80,
                       .flags = sauce_flags(true, 9, 0)});
    testing::write_bytes(path("s.ans"), art);
    ASSERT_EQ(run({"convert", path("s.ans"), path("s.png")}).status, 0);
    const testing::PngPixels pixels = testing::decode_png(file_bytes(path("s.png")));
    // 80 columns of 9 pixels, from the record's letter spacing. The sampled colour 8 is black
    // brightened by the blink bit, from its iCE flag.
    EXPECT_EQ(pixels.width, 720);
    EXPECT_EQ(pixels.at(3, 7), kPalette[8]);
    // The options must win over the record: 80 * 8 = 640 pixels, and black again.
    ASSERT_EQ(run({"convert", path("s.ans"), path("s.png"), "--8px", "--no-ice"}).status, 0);
    const testing::PngPixels plain = testing::decode_png(file_bytes(path("s.png")));
    EXPECT_EQ(plain.width, 640);
    EXPECT_EQ(plain.at(3, 7), kPalette[0]);
}

// Real art converted as the ansilove command renders the file itself: the reader, the
// letter spacing and iCE (given, or from the SAUCE record) and the drawing together.
TEST_F(CommandLineTest, PngOfRealArtIsTheAnsiloveCommands) {
    // The test depends on an external program and is skipped where the shell cannot find it.
    if (std::system("command -v ansilove >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the ansilove command is not installed";
    struct Case {
        const char* art;
        std::vector<std::string> options;
        std::string ansilove_options;
    };
    // Each row gives the same settings twice, in this program's options and in those of ansilove:
    // --9px is -b 9 and --ice is -i. Both sides must be changed together, or the images differ for
    // that reason alone.
    const Case cases[] = {
        {"MB4K.ans", {}, ""},
        {"MB4K.ans", {"--9px", "--ice"}, "-b 9 -i"},
        {"us-path.ans", {"--9px"}, "-b 9"},
        {"MATRIX.ANS", {}, ""},  // iCE from its SAUCE record
        {"ANSI-TUT.005.ans", {"--ice"}, "-i"},
        {"FL-TUT1.ANS", {}, ""},        // 237 lines
        {"WELCOME26.ANS", {}, "-S"},    // 26 columns and iCE by its SAUCE record
        {"AVG-LARA.BIN", {}, "-c 80"},  // 214 lines; 80 columns by its record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.art + (" " + c.ansilove_options));
        const std::string art = std::string(GLYPHORA_FIXTURES) + "/art/" + c.art;
        std::vector<std::string> arguments{"convert", art, path("ours.png")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(run(arguments).status, 0);
        const std::string command = "ansilove -q " + c.ansilove_options + " -o '" +
                                    path("theirs.png") + "' '" + art + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const testing::PngPixels ours = testing::decode_png_file(path("ours.png"));
        const testing::PngPixels theirs = testing::decode_png_file(path("theirs.png"));
        // Two images that could not be decoded might compare as equal, so there must be an actual
        // image first.
        ASSERT_GT(theirs.width, 0);
        EXPECT_EQ(ours.width, theirs.width);
        EXPECT_EQ(ours.height, theirs.height);
        // Comparing inside EXPECT_TRUE reports a plain failure, without printing the pixel data of
        // both images.
        EXPECT_TRUE(ours.rgb == theirs.rgb);
    }
}

// The ansilove command renders the same binary text to the same pixels: the font, the
// columns and the colours are those of the art archives, at any size.
TEST_F(CommandLineTest, PngMatchesTheAnsiloveCommand) {
    if (std::system("command -v ansilove >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the ansilove command is not installed";
    constexpr int kWidth = 200;
    constexpr int kHeight = 400;
    FileBytes art;
    // 80,000 cells run through the 256 glyphs again and again. The attribute stays below 128, so
    // the blink bit is never set and the two programs cannot differ over its meaning. A row of 200
    // does not divide evenly into 256, so the pattern shifts from row to row and a wrong width
    // would show.
    for (int k = 0; k < kWidth * kHeight; ++k) {
        art.push_back(static_cast<std::uint8_t>(k % 256));
        art.push_back(static_cast<std::uint8_t>(k * 3 % 128));
    }
    append_sauce(art, {.data_type = sauce_type::kBinaryText, .file_type = kWidth / 2});
    testing::write_bytes(path("art.bin"), art);
    ASSERT_EQ(run({"convert", path("art.bin"), path("ours.png")}).status, 0);
    // The width is passed to ansilove explicitly, while this program takes it from the record,
    // which stores it halved as 100.
    const std::string command = "ansilove -q -t bin -c " + std::to_string(kWidth) + " -o '" +
                                path("theirs.png") + "' '" + path("art.bin") + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const testing::PngPixels ours = testing::decode_png_file(path("ours.png"));
    const testing::PngPixels theirs = testing::decode_png_file(path("theirs.png"));
    // 200 * 8 = 1600 by 400 * 16 = 6400 pixels. The size is checked against these numbers as well
    // as against the other image.
    EXPECT_EQ(ours.width, kWidth * 8);
    EXPECT_EQ(ours.height, kHeight * 16);
    EXPECT_EQ(ours.width, theirs.width);
    EXPECT_EQ(ours.height, theirs.height);
    EXPECT_TRUE(ours.rgb == theirs.rgb);
}

}  // namespace
}  // namespace glyphora
