// The HTML page shown by a real browser: headless chromium's screenshot has each cell's
// colours, iCE backgrounds and the layout of one <pre>; its DOM has the credits as text, never
// as markup.
#include "codecs/html_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/colour_oracle.h"
#include "support/picture_files.h"
#include "support/png_pixels.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

constexpr std::uint8_t kFullBlock = 219;
constexpr int kLineHeight = 16;

testing::Rgb as_oracle(const Rgb& rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

bool have_chromium() {
    return std::system("command -v chromium >/dev/null 2>&1") == 0;
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HtmlPageTest : public ::testing::Test {
  protected:
    // Chromium's command for `page`, with its profile in the temporary directory.
    std::string chromium(const FileBytes& page, const std::string& what) const {
        testing::write_bytes(directory_.path() / "page.html", page);
        return "timeout 120 chromium --headless --no-sandbox --disable-gpu "
               "--force-color-profile=srgb --hide-scrollbars --force-prefers-reduced-motion "
               "--user-data-dir='" +
               (directory_.path() / "profile").string() + "' " + what + " 'file://" +
               (directory_.path() / "page.html").string() + "' 2>/dev/null";
    }

    testing::PngPixels screenshot(const FileBytes& page) const {
        const std::string shot = (directory_.path() / "shot.png").string();
        const std::string command =
            chromium(page, "--window-size=400,120 --screenshot='" + shot + "'") + " >/dev/null";
        if (std::system(command.c_str()) != 0) return {};
        std::ifstream in(shot, std::ios::binary);
        return testing::decode_png(FileBytes{std::istreambuf_iterator<char>(in), {}});
    }

    std::string dom(const FileBytes& page) const {
        const std::string file = (directory_.path() / "dom.html").string();
        const std::string command = chromium(page, "--dump-dom") + " >'" + file + "'";
        if (std::system(command.c_str()) != 0) return {};
        return read_text(file);
    }

    testing::TemporaryDirectory directory_;
};

// Row 0: spaces on the 16 backgrounds (the blink bit as bright); row 1: full blocks in the
// 16 foregrounds. Each cell's middle pixel has its colour.
TEST_F(HtmlPageTest, ChromiumShowsEveryCellsColours) {
    if (!have_chromium()) GTEST_SKIP() << "chromium is not installed";
    constexpr int kColumns = 16;
    std::vector<std::uint8_t> cells;
    for (int colour = 0; colour < kColumns; ++colour) {
        cells.push_back(' ');
        cells.push_back(static_cast<std::uint8_t>((colour & 7) << 4 | (colour & 8) << 4));
    }
    for (int colour = 0; colour < kColumns; ++colour) {
        cells.push_back(kFullBlock);
        cells.push_back(static_cast<std::uint8_t>(colour));
    }
    const CellGrid grid{kColumns, 2, cells};
    for (const bool ice : {true, false}) {
        const testing::PngPixels shot = screenshot(html_page(grid, {.ice = ice}));
        ASSERT_GT(shot.width, 0) << "no screenshot";
        // The cell width is the font's: the white background of the last cell ends the row.
        const int middle = kLineHeight / 2;
        int right = shot.width - 1;
        while (right > 0 && shot.at(right, middle) == Rgb{0, 0, 0}) --right;
        const double cell_width = (right + 1) / static_cast<double>(kColumns);
        ASSERT_GT(cell_width, 4.0);
        for (int x = 0; x < kColumns; ++x) {
            const int px = static_cast<int>((x + 0.5) * cell_width);
            const int background = ice ? x : x & 7;
            EXPECT_EQ(as_oracle(shot.at(px, middle)),
                      testing::kCgaPalette[static_cast<std::size_t>(background)])
                << "background " << x << (ice ? " (iCE)" : "");
            EXPECT_EQ(as_oracle(shot.at(px, kLineHeight + middle)),
                      testing::kCgaPalette[static_cast<std::size_t>(x)])
                << "foreground " << x;
        }
        // Nothing below the picture but the black page.
        EXPECT_EQ(shot.at(static_cast<int>(cell_width / 2), 3 * kLineHeight), (Rgb{0, 0, 0}));
    }
}

// A title that closes the title and opens a script, and an author that leaves its attribute,
// stay text; the picture's own bytes that look like markup too.
TEST_F(HtmlPageTest, CreditsAndCellsAreTextNotMarkup) {
    if (!have_chromium()) GTEST_SKIP() << "chromium is not installed";
    const std::string picture = "<b>&amp;\"'";
    std::vector<std::uint8_t> cells;
    for (const char c : picture) {
        cells.push_back(static_cast<std::uint8_t>(c));
        cells.push_back(0x07);
    }
    const Sauce credits{.title = "</title><script>document.title='owned'</script>",
                        .author = "\"><script>x()</script>",
                        .comments = {"<!--", "-->"}};
    const std::string shown =
        dom(html_page({static_cast<int>(picture.size()), 1, cells}, {.credits = &credits}));
    ASSERT_FALSE(shown.empty()) << "no DOM";
    EXPECT_EQ(shown.find("<script"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("<b>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<title>&lt;/title&gt;&lt;script&gt;document.title='owned'&lt;/script&gt;"
                         "</title>"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("&lt;b&gt;&amp;amp;\"'"), std::string::npos) << shown;
    std::size_t pres = 0;
    for (auto at = shown.find("<pre"); at != std::string::npos; at = shown.find("<pre", at + 1))
        ++pres;
    EXPECT_EQ(pres, 1u);
}

TEST(HtmlPage, FragmentIsTheStyleAndThePreOnly) {
    const std::vector<std::uint8_t> cells{'A', 0x1F, ' ', 0x07};
    const FileBytes fragment = html_page({2, 1, cells}, {.fragment = true});
    const std::string text(fragment.begin(), fragment.end());
    EXPECT_EQ(text.rfind("<style>", 0), 0u) << text;
    EXPECT_NE(text.find("<pre class=\"glyphora\">\n<span class=\"f15 b1\">A</span></pre>\n"),
              std::string::npos)
        << text;
    for (const char* absent : {"<html", "<head", "<body", "<title", "<meta", "body{"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

}  // namespace
}  // namespace glyphora
