// The ANSI that convert writes from real scene art reads back as the art: in the ansilove
// command (with the SAUCE record: width, iCE, font), in the reference ANSI.SYS reader and in
// the program's own reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "codecs/ansi_reader.h"
#include "codecs/sauce.h"
#include "support/ansi_sys_reference.h"
#include "support/png_pixels.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

// Reads in binary, so no byte is changed on the way. A file that cannot be opened gives an empty
// result and no error here.
FileBytes file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return FileBytes{std::istreambuf_iterator<char>(in), {}};
}

std::string art(std::string_view name) {
    return std::string(GLYPHORA_FIXTURES) + "/art/" + std::string(name);
}

// Runs the convert command inside the test process and returns its exit code. The date and version
// are fixed so that the output does not change from day to day. What the command prints is
// collected and dropped, so a caller learns of a failure only from the code.
int convert(const std::string& input, const std::string& output) {
    const std::vector<std::string_view> arguments{"convert", input, output};
    std::ostringstream out;
    std::ostringstream err;
    return run_command_line(arguments, out, err,
                            {.today = "20261224", .build_version = "test", .locale = {}});
}

// A space's foreground is not seen.
std::pair<int, int> look(std::uint8_t glyph, std::uint8_t attribute) {
    // Glyph 0 counts as a space too. The background half of the attribute is kept, since it does
    // show: a space in 0x1E becomes a space in 0x10.
    if (glyph == 0 || glyph == ' ') return {' ', attribute & 0xF0};
    return {glyph, attribute};
}

// Each test gets a directory of its own, so the fixed output names never meet a file from another
// run.
class ConvertedArtTest : public ::testing::TestWithParam<std::string_view> {
  protected:
    std::string path(std::string_view name) const { return (directory_.path() / name).string(); }
    testing::TemporaryDirectory directory_;
};

TEST_P(ConvertedArtTest, AnsiloveDrawsTheSamePixels) {
    if (std::system("command -v ansilove >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the ansilove command is not installed";
    ASSERT_EQ(convert(art(GetParam()), path("out.ans")), 0);
    // Draws the art and its converted form with the same command and the same options, so any
    // difference in the pixels comes from the conversion.
    for (const auto& [input, png] : {std::pair{art(GetParam()), path("theirs.png")},
                                     std::pair{path("out.ans"), path("ours.png")}}) {
        const std::string command =
            "ansilove -q -S -o '" + png + "' '" + input + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const testing::PngPixels theirs = testing::decode_png(file_bytes(path("theirs.png")));
    const testing::PngPixels ours = testing::decode_png(file_bytes(path("ours.png")));
    // Without this, two pictures that both decoded to nothing would pass as equal.
    ASSERT_GT(theirs.width, 0);
    EXPECT_EQ(ours.width, theirs.width);
    EXPECT_EQ(ours.height, theirs.height);
    // EXPECT_TRUE keeps a mismatch from printing both pixel arrays.
    EXPECT_TRUE(ours.rgb == theirs.rgb);
}

TEST_P(ConvertedArtTest, TheReferenceReaderAndOursReadTheArtsCells) {
    ASSERT_EQ(convert(art(GetParam()), path("out.ans")), 0);
    const DecodedPicture original = read_ansi(file_bytes(art(GetParam())));
    const FileBytes written = file_bytes(path("out.ans"));
    const DecodedPicture again = read_ansi(written);
    // The reference reader gets the content without the SAUCE record, and its width from that
    // record, so a wrong width in the record shows up as misplaced cells.
    const auto split = split_sauce(written);
    ASSERT_TRUE(split.sauce);
    const int columns = split.sauce->columns();
    const auto reference = testing::read_as_ansi_sys(split.content, columns);
    ASSERT_TRUE(reference.screen) << reference.refusal;
    const CellGrid cells = original.cells();
    const CellGrid again_cells = again.cells();
    // The sizes are compared before the loop, which uses the original's rows and columns to index
    // all three grids.
    ASSERT_EQ(reference.screen->rows, cells.rows);
    ASSERT_EQ(again_cells.rows, cells.rows);
    ASSERT_EQ(again_cells.columns, cells.columns);
    ASSERT_EQ(columns, cells.columns);
    for (int y = 0; y < cells.rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            // Both readings go through look() as the original does, so a space may carry another
            // foreground but not another background.
            const auto cell = look(cells.glyph(x, y), cells.attribute(x, y));
            ASSERT_EQ(look(again_cells.glyph(x, y), again_cells.attribute(x, y)), cell)
                << x << "," << y;
            ASSERT_EQ(look(reference.screen->glyph(x, y), reference.screen->attribute(x, y)), cell)
                << x << "," << y;
        }
    }
}

// An iCE piece 26 columns wide, and one in an Amiga font (whose full block does not fill
// the cell).
INSTANTIATE_TEST_SUITE_P(SceneArt, ConvertedArtTest,
                         ::testing::Values("WELCOME26.ANS", "x0-grandpa-dan.ans"));

}  // namespace
}  // namespace glyphora
