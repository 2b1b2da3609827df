// PNG images of cells: pixel for pixel as the ansilove command renders the same binary text,
// the encoder's files as libpng reads them, and images scaled down to a size.
#include "codecs/png_image.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "codecs/ansi_reader.h"
#include "codecs/png_encoder.h"
#include "codecs/sauce.h"
#include "core/palette.h"
#include "support/picture_files.h"
#include "support/png_pixels.h"
#include "support/temporary_directory.h"
#include "support/unprivileged.h"

namespace glyphora {
namespace {

using testing::PngPixels;

struct Cells {
    int columns = 0;
    std::vector<std::uint8_t> bytes;
    CellGrid grid() const {
        return {columns, static_cast<int>(bytes.size() / 2 / static_cast<std::size_t>(columns)),
                bytes};
    }
};

// The cells of a binary text fixture, as rows of `columns` cells.
Cells art_cells(const char* name, int columns) {
    std::ifstream in(std::string(GLYPHORA_FIXTURES) + "/art/" + name, std::ios::binary);
    const FileBytes file{std::istreambuf_iterator<char>(in), {}};
    const auto content = split_sauce(file).content;
    const std::size_t row_bytes = static_cast<std::size_t>(columns) * 2;
    return {columns,
            {content.begin(), content.begin() + static_cast<std::ptrdiff_t>(
                                                    content.size() / row_bytes * row_bytes)}};
}

Cells built_cells(int columns, int rows, const std::function<std::uint16_t(int)>& cell_of) {
    Cells cells{columns, {}};
    for (int k = 0; k < columns * rows; ++k) {
        const std::uint16_t cell = cell_of(k);
        cells.bytes.push_back(static_cast<std::uint8_t>(cell >> 8));
        cells.bytes.push_back(static_cast<std::uint8_t>(cell));
    }
    return cells;
}

// Every glyph in many attributes, all 256 of them in the picture.
std::uint16_t every_glyph_and_attribute(int k) {
    return static_cast<std::uint16_t>((k % 256) << 8 | (k / 256 * 37 + k) % 256);
}

bool has_ansilove() {
    return std::system("command -v ansilove >/dev/null 2>&1") == 0;
}

// The same cells rendered by the ansilove command as binary text. Its binary text loader
// shows a blinking black background as dark grey even without iCE (it brightens only
// backgrounds above 8), where its ANSI loader and this program show black: without iCE it
// gets the cells without their blink bits.
PngPixels ansilove_pixels(const Cells& cells, int spacing, bool ice,
                          const std::filesystem::path& directory) {
    Cells input = cells;
    if (!ice)
        for (std::size_t at = 1; at < input.bytes.size(); at += 2) input.bytes[at] &= 0x7F;
    testing::write_bytes(directory / "in.bin", input.bytes);
    const std::string command = "ansilove -q -t bin -c " + std::to_string(cells.columns) + " -b " +
                                std::to_string(spacing) + (ice ? " -i" : "") + " -o '" +
                                (directory / "theirs.png").string() + "' '" +
                                (directory / "in.bin").string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    return testing::decode_png_file(directory / "theirs.png");
}

TEST(PngImage, PixelsAreTheAnsiloveCommands) {
    if (!has_ansilove()) GTEST_SKIP() << "the ansilove command is not installed";
    const testing::TemporaryDirectory directory;
    struct Case {
        const char* picture;
        Cells cells;
        int spacing;
        bool ice;
    };
    const Case cases[] = {
        {"AVG-LARA.BIN, 214 lines", art_cells("AVG-LARA.BIN", 80), 8, false},
        {"AVG-LARA.BIN as 160 columns", art_cells("AVG-LARA.BIN", 160), 9, true},
        {"AVG-LARA.BIN as 26 columns", art_cells("AVG-LARA.BIN", 26), 9, false},
        {"every glyph and attribute", built_cells(100, 400, every_glyph_and_attribute), 8, false},
        {"every glyph and attribute", built_cells(100, 400, every_glyph_and_attribute), 9, true},
        {"two colours", built_cells(81, 160, [](int k) { return k % 256 << 8 | 0x1E; }), 9, false},
        {"four colours",
         built_cells(7, 151, [](int k) { return k % 256 << 8 | (k % 3 ? 0x1E : 0x4F); }), 8, false},
        {"one cell", built_cells(1, 1, [](int) { return 0xDB0C; }), 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + ", " + std::to_string(c.spacing) + " px" +
                     (c.ice ? ", iCE" : ""));
        const PngPixels ours =
            testing::decode_png(png_image_bytes(c.cells.grid(), {c.spacing, c.ice}));
        const PngPixels theirs = ansilove_pixels(c.cells, c.spacing, c.ice, directory.path());
        ASSERT_GT(theirs.width, 0);
        EXPECT_EQ(ours.width, theirs.width);
        EXPECT_EQ(ours.height, theirs.height);
        EXPECT_TRUE(ours.rgb == theirs.rgb);
    }
}

// ANSI art of 26 columns (its SAUCE width) with the iCE flag, read and drawn as the ansilove
// command renders the file by its SAUCE record (-S).
TEST(PngImage, NarrowIceArtIsTheAnsiloveCommands) {
    if (!has_ansilove()) GTEST_SKIP() << "the ansilove command is not installed";
    const testing::TemporaryDirectory directory;
    const std::string art = std::string(GLYPHORA_FIXTURES) + "/art/WELCOME26.ANS";
    std::ifstream in(art, std::ios::binary);
    const DecodedPicture picture = read_ansi(FileBytes{std::istreambuf_iterator<char>(in), {}});
    ASSERT_EQ(picture.columns, 26);
    ASSERT_TRUE(picture.ice);
    const PngPixels ours = testing::decode_png(png_image_bytes(picture.cells(), {8, picture.ice}));
    const std::string command = "ansilove -q -S -o '" + (directory.path() / "theirs.png").string() +
                                "' '" + art + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const PngPixels theirs = testing::decode_png_file(directory.path() / "theirs.png");
    ASSERT_GT(theirs.width, 0);
    EXPECT_EQ(ours.width, theirs.width);
    EXPECT_EQ(ours.height, theirs.height);
    EXPECT_TRUE(ours.rgb == theirs.rgb);
}

// Where no thread can be started (a limit on the user's processes, as a sandbox may set),
// the pieces are deflated one by one into the same file.
TEST(PngImage, ImageWithoutThreadsIsTheSame) {
    const testing::TemporaryDirectory directory;
    const Cells cells = built_cells(80, 100, every_glyph_and_attribute);  // 5 pieces of rows
    const FileBytes expected = png_image_bytes(cells.grid(), {8, false});
    testing::run_unprivileged(directory.path(), [&] {
        rlimit processes{};
        ASSERT_EQ(::getrlimit(RLIMIT_NPROC, &processes), 0);
        rlimit none = processes;
        none.rlim_cur = 0;
        ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &none), 0);
        const bool refused = [] {
            try {
                std::thread([] {}).join();
                return false;
            } catch (const std::system_error&) {
                return true;
            }
        }();
        const FileBytes png = png_image_bytes(cells.grid(), {8, false});
        ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &processes), 0);
        EXPECT_TRUE(refused) << "a thread started over the limit";
        EXPECT_TRUE(png == expected);
    });
}

TEST(PngImage, BlinkWithoutIceShowsThePlainBackground) {
    const Cells cells = built_cells(2, 1, [](int k) { return k ? 0x20C0 : 0x2080; });
    struct Case {
        bool ice;
        Rgb blinking_black;
        Rgb blinking_red;
    };
    for (const Case& c :
         {Case{false, kPalette[0], kPalette[4]}, Case{true, kPalette[8], kPalette[12]}}) {
        const PngPixels pixels = testing::decode_png(png_image_bytes(cells.grid(), {8, c.ice}));
        EXPECT_EQ(pixels.at(3, 5), c.blinking_black);
        EXPECT_EQ(pixels.at(11, 5), c.blinking_red);
    }
}

TEST(PngImage, RefusesWhatMakesNoImage) {
    const Cells one = built_cells(1, 1, [](int) { return 0x4107; });
    const Cells none{80, {}};
    EXPECT_THROW(png_image_bytes(one.grid(), {7, false}), std::invalid_argument);
    EXPECT_THROW(png_image_bytes(none.grid(), {8, false}), std::runtime_error);
    const CellGrid too_wide{INT_MAX / 8 + 1, 1, {}};
    EXPECT_THROW(png_image_bytes(too_wide, {8, false}), std::runtime_error);
    EXPECT_THROW(png_image_bytes(one.grid(), {8, false, -1}), std::invalid_argument);
}

// Rows in every layout, each one of a few random rows so that matches reach back across
// pieces, read back by libpng: in data chunks of a few bytes, in pieces of a few bytes, of
// exactly a row, and past the dictionary's 32 KiB.
TEST(PngEncoder, EveryLayoutInChunksAndPiecesReadsBack) {
    const std::vector<Rgb> palette(kPalette.begin(), kPalette.end());
    struct Case {
        int bit_depth;
        std::size_t colours;  // 0: RGB
        int width;
        int height;
        PngEncoderLimits limits;
    };
    const Case cases[] = {
        {1, 2, 13, 9, {7, 50}},
        {2, 3, 13, 9, {7, 50}},
        {4, 16, 13, 9, {7, 50}},
        {8, 16, 13, 9, {7, 50}},
        {8, 0, 13, 9, {7, 50}},
        {8, 0, 13, 9, {}},
        {4, 16, 333, 700, {7, 167}},  // a piece is a row: filter byte and 167 samples
        {8, 0, 200, 900, {}},         // 540 000 bytes: five pieces, the last one short
        {8, 0, 201, 60, {1 << 20, 999}},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bit_depth) + " bits, " + std::to_string(c.colours) +
                     " colours, " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                     ", pieces of " + std::to_string(c.limits.piece_bytes));
        const std::span<const Rgb> used(palette.data(), c.colours);
        PngEncoder encoder({c.width, c.height, c.bit_depth, used}, c.limits);
        struct Row {
            std::vector<std::uint8_t> samples;
            std::vector<std::uint8_t> rgb;
        };
        std::vector<Row> rows(5);
        for (Row& row : rows) {
            row.samples.assign(encoder.row_bytes(), 0);
            for (int x = 0; x < c.width; ++x) {
                if (c.colours == 0) {
                    for (int channel = 0; channel < 3; ++channel) {
                        const auto sample = static_cast<std::uint8_t>(random());
                        row.samples[static_cast<std::size_t>(x * 3 + channel)] = sample;
                        row.rgb.push_back(sample);
                    }
                    continue;
                }
                const auto index = static_cast<std::uint8_t>(random() % c.colours);
                const int bit = x * c.bit_depth;
                row.samples[static_cast<std::size_t>(bit / 8)] |=
                    static_cast<std::uint8_t>(index << (8 - c.bit_depth - bit % 8));
                row.rgb.insert(row.rgb.end(),
                               {palette[index].red, palette[index].green, palette[index].blue});
            }
        }
        std::vector<std::uint8_t> expected;
        for (int y = 0; y < c.height; ++y) {
            const Row& row = rows[random() % rows.size()];
            encoder.add_row(row.samples);
            expected.insert(expected.end(), row.rgb.begin(), row.rgb.end());
        }
        const PngPixels pixels = testing::decode_png(encoder.finish());
        EXPECT_EQ(pixels.width, c.width);
        EXPECT_EQ(pixels.height, c.height);
        EXPECT_TRUE(pixels.rgb == expected);
    }
}

TEST(PngThumbnail, FitsTheSizeWithTheCellsAspect) {
    struct Case {
        int columns;
        int rows;
        int spacing;
        int size;
        int width;
        int height;
    };
    const Case cases[] = {
        {80, 25, 8, 256, 256, 160},     // 640 x 400
        {80, 214, 8, 128, 24, 128},     // 640 x 3424
        {80, 214, 9, 1024, 215, 1024},  // 720 x 3424
        {1000, 2, 9, 64, 64, 1},        // 9000 x 32: at least one row
        {26, 13, 9, 234, 234, 208},     // fits as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + " within " +
                     std::to_string(c.size));
        const Cells cells = built_cells(c.columns, c.rows, every_glyph_and_attribute);
        const PngPixels pixels =
            testing::decode_png(png_image_bytes(cells.grid(), {c.spacing, false, c.size}));
        EXPECT_EQ(pixels.width, c.width);
        EXPECT_EQ(pixels.height, c.height);
    }
}

TEST(PngThumbnail, NeverScalesUp) {
    const Cells cells = built_cells(26, 13, every_glyph_and_attribute);
    const FileBytes full = png_image_bytes(cells.grid(), {9, true});
    for (const int size : {234, 235, 5000})
        EXPECT_EQ(png_image_bytes(cells.grid(), {9, true, size}), full) << size;
}

// Left half blue, right half the left-half-block glyph in white on black: 4 white and 4 black
// pixels a cell. Scaled down, the blue stays exactly blue and each stripe pair becomes the
// grey of their mean in linear light, not one of the two.
TEST(PngThumbnail, EachPixelIsTheMeanOfItsArea) {
    const Cells cells = built_cells(80, 25, [](int k) { return k % 80 < 40 ? 0x2010 : 0xDD0F; });
    for (const int size : {80, 100}) {
        SCOPED_TRACE(size);
        const PngPixels pixels =
            testing::decode_png(png_image_bytes(cells.grid(), {8, false, size}));
        ASSERT_EQ(pixels.width, size);
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x * 2 + 2 < pixels.width; ++x) ASSERT_EQ(pixels.at(x, y), kPalette[1]);
        }
        if (size != 80) continue;  // a stripe pair per pixel only at 1:8
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 40; x < 80; ++x) {
                const Rgb grey = pixels.at(x, y);
                ASSERT_NEAR(grey.red, 188, 1) << x << ", " << y;
                ASSERT_TRUE(grey.green == grey.red && grey.blue == grey.red);
            }
        }
    }
}

}  // namespace
}  // namespace glyphora
