// What the renderer sends for the two heavy frames, in each colour mode: a scroll step of the
// edit window by one line (bytes against the floor, and time), and a full redraw, under the
// panel (bytes against the floor). Pictures: a random one (every cell another character and
// colour), an art-like one (runs of shades, blocks and blanks) and real art (bench/art).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/picture_file.h"
#include "codecs/editor_page.h"
#include "core/display_memory.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/row_moves.h"

namespace glyphora {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPanelRows = 8;
constexpr int kWindowRows = kScreenLines - kPanelRows;
constexpr int kLines = 150;
constexpr int kSteps = kLines - kWindowRows;
constexpr int kPointerRow = 17;

using Cells = std::vector<std::uint8_t>;  // character, attribute per cell, row by row

Cells random_cells(int rows, unsigned seed) {
    std::mt19937 random(seed);
    Cells cells(static_cast<std::size_t>(rows * kColumns * 2));
    for (auto& byte : cells) byte = static_cast<std::uint8_t>(random());
    return cells;
}

Cells art_cells(int rows, unsigned seed) {
    std::mt19937 random(seed);
    constexpr std::array<std::uint8_t, 8> kGlyphs{' ', ' ', 176, 177, 178, 219, 220, 223};
    Cells cells;
    while (cells.size() < static_cast<std::size_t>(rows * kColumns * 2)) {
        const auto glyph = kGlyphs[random() % kGlyphs.size()];
        const auto attribute = static_cast<std::uint8_t>(random() % 128);
        for (int run = 1 + static_cast<int>(random() % 12); run > 0; --run) {
            cells.push_back(glyph);
            cells.push_back(attribute);
        }
    }
    cells.resize(static_cast<std::size_t>(rows * kColumns * 2));
    return cells;
}

// Real art as the editor opens it: its first 150 lines.
Cells art_file(const char* name) {
    const DecodedPicture picture =
        read_picture_file(std::string(GLYPHORA_BENCH_ART) + "/" + name, std::nullopt);
    const PictureBytes page = editor_page(picture.cells());
    return Cells(page.begin(), page.end());
}

// Rows 1-8 as the editor's panel has them, roughly: a menu bar, swatches, a divider.
Cells panel_cells() {
    Cells cells(static_cast<std::size_t>(kPanelRows * kColumns * 2));
    const auto put = [&](int row, int column, std::uint8_t character, std::uint8_t attribute) {
        cells[static_cast<std::size_t>((row * kColumns + column) * 2)] = character;
        cells[static_cast<std::size_t>((row * kColumns + column) * 2 + 1)] = attribute;
    };
    for (int row = 0; row < kPanelRows; ++row) {
        for (int column = 0; column < kColumns; ++column) put(row, column, ' ', 0x0F);
    }
    for (int column = 0; column < 63; ++column) put(0, column, column % 7 ? 'M' : 179, 0x78);
    for (int column = 0; column < 32; ++column) {
        put(1, column, 219, static_cast<std::uint8_t>(column / 2));
        put(2, column, 219, static_cast<std::uint8_t>(column / 2));
    }
    for (int column = 32; column < 80; ++column)
        put(3, column, static_cast<std::uint8_t>(column + 100), 0x0F);
    for (int column = 0; column < 80; ++column) put(7, column, 196, 0x0F);
    return cells;
}

// The editor's screen: the panel, picture lines top.. in the window, the pointer over the
// window and the readout of its line.
class EditorScreen {
  public:
    EditorScreen(Cells panel, Cells picture)
        : panel_(std::move(panel)), picture_(std::move(picture)) {}

    // The window from picture line `top`, the readout of line `readout_top` + 10 and the
    // pointer on screen row `pointer_row`.
    ScreenFrame frame(int top, int readout_top = -1, int pointer_row = kPointerRow) {
        std::copy(panel_.begin(), panel_.end(), screen_.begin());
        std::copy_n(picture_.begin() + top * kColumns * 2, kWindowRows * kColumns * 2,
                    screen_.begin() + kPanelRows * kColumns * 2);
        const std::string readout =
            " X: 60 / Y: " + std::to_string((readout_top < 0 ? top : readout_top) + 10) + " ";
        for (std::size_t i = 0; i < readout.size(); ++i) {
            screen_[(5 * kColumns + 61 + i) * 2] = static_cast<std::uint8_t>(readout[i]);
            screen_[(5 * kColumns + 61 + i) * 2 + 1] = 0x0F;
        }
        return {std::span<const std::uint8_t, kScreenBytes>(screen_.data(), kScreenBytes),
                CellPosition{pointer_row, 59}, std::nullopt};
    }

    // The least a scroll step to `top` can cost: region, scroll, reset, the new row drawn, and
    // then the pointer's cells and the readout.
    std::size_t floor(int top, ColourMode mode) {
        std::size_t bytes = row_move_bytes({kPanelRows, kScreenLines - 1, 1}).size() +
                            row_floor(picture_row(top + kWindowRows - 1), kScreenLines - 1, mode);
        // After the move the terminal shows the pointer's cell a row higher, and the readout
        // of the line before.
        Renderer fresh(mode);
        fresh.render(frame(top, top - 1, kPointerRow - 1), true);
        return bytes + fresh.render(frame(top), true).size();
    }

    // The least a full redraw of the screen with `top` in the window can cost: a clear to one
    // background, then each row as if it were the only one to draw on it.
    std::size_t redraw_floor(int top, ColourMode mode) {
        const ScreenFrame shown = frame(top);
        std::size_t least = SIZE_MAX;
        for (int background = 0; background < 8; ++background) {
            std::size_t bytes = std::string_view("\x1b[40m\x1b[2J").size();
            for (int row = 0; row < kScreenLines; ++row) {
                const auto start = shown.cells.begin() + row * kColumns * 2;
                bytes += row_floor(Cells(start, start + kColumns * 2), row, mode, background);
            }
            least = std::min(least, bytes);
        }
        return least;
    }

    Cells picture_row(int line) const {
        const auto start = picture_.begin() + line * kColumns * 2;
        return Cells(start, start + kColumns * 2);
    }

    // What a fresh renderer sends for `cells` as row `row` of a screen cleared to blanks in
    // `background`, or in the background that makes it cheapest.
    static std::size_t row_floor(const Cells& cells, int row, ColourMode mode,
                                 std::optional<int> background = std::nullopt) {
        std::size_t least = SIZE_MAX;
        for (int colour = 0; colour < 8; ++colour) {
            if (background && colour != *background) continue;
            std::array<std::uint8_t, kScreenBytes> blank{};
            for (std::size_t cell = 0; cell < kScreenBytes; cell += 2) {
                blank[cell] = ' ';
                blank[cell + 1] = static_cast<std::uint8_t>(colour << 4);
            }
            std::array<std::uint8_t, kScreenBytes> only_row = blank;
            std::copy(cells.begin(), cells.end(), only_row.begin() + row * kColumns * 2);
            Renderer fresh(mode);
            fresh.render({blank, std::nullopt, std::nullopt}, true);
            least =
                std::min(least, fresh.render({only_row, std::nullopt, std::nullopt}, true).size());
        }
        return least;
    }

    Cells panel_;
    Cells picture_;
    std::array<std::uint8_t, kScreenBytes> screen_{};
};

struct Figures {
    double step_bytes = 0;
    double floor_bytes = 0;
    double step_microseconds = 0;
    std::size_t redraw_bytes = 0;
    std::size_t redraw_floor = 0;
};

Figures measure(EditorScreen& screen, ColourMode mode) {
    Figures figures;
    Renderer renderer(mode);
    figures.redraw_bytes = renderer.render(screen.frame(0), true).size();
    figures.redraw_floor = screen.redraw_floor(0, mode);
    std::size_t bytes = 0;
    std::size_t floor = 0;
    Clock::duration spent{};
    for (int top = 1; top <= kSteps; ++top) {
        const ScreenFrame frame = screen.frame(top);
        const auto start = Clock::now();
        bytes += renderer.render(frame, true).size();
        spent += Clock::now() - start;
        floor += screen.floor(top, mode);
    }
    figures.step_bytes = static_cast<double>(bytes) / kSteps;
    figures.floor_bytes = static_cast<double>(floor) / kSteps;
    figures.step_microseconds = std::chrono::duration<double, std::micro>(spent).count() / kSteps;
    return figures;
}

int run() {
    std::printf("%-18s %-8s %10s %8s %7s %8s %8s %8s %7s\n", "picture", "mode", "bytes/step",
                "floor", "ratio", "us/step", "redraw", "floor", "ratio");
    const struct {
        const char* name;
        ColourMode mode;
    } modes[] = {{"16", ColourMode::kSixteen},
                 {"palette", ColourMode::kPalette},
                 {"24-bit", ColourMode::kTrueColour}};
    const struct {
        const char* name;
        Cells cells;
    } pictures[] = {{"random", random_cells(kLines, 2)},
                    {"art-like", art_cells(kLines, 2)},
                    {"us-path.ans", art_file("us-path.ans")},
                    {"ANSI-TUT.005.ans", art_file("ANSI-TUT.005.ans")}};
    for (const auto& picture : pictures) {
        for (const auto& mode : modes) {
            EditorScreen screen(panel_cells(), picture.cells);
            const Figures figures = measure(screen, mode.mode);
            std::printf("%-18s %-8s %10.1f %8.1f %7.3f %8.1f %8zu %8zu %7.3f\n", picture.name,
                        mode.name, figures.step_bytes, figures.floor_bytes,
                        figures.step_bytes / figures.floor_bytes, figures.step_microseconds,
                        figures.redraw_bytes, figures.redraw_floor,
                        static_cast<double>(figures.redraw_bytes) /
                            static_cast<double>(figures.redraw_floor));
        }
    }
    std::printf(
        "\ngoals: bytes per step of real art at most 1.2 x the floor, of the random picture 1.1 "
        "x; a redraw at most 1.05 x its floor; the random picture's redraw in palette mode at "
        "most 15 KB\n");
    return 0;
}

}  // namespace
}  // namespace glyphora

int main() {
    return glyphora::run();
}
