// What the renderer sends for the two heavy frames, in each colour mode: a scroll step of the
// edit window by one line (bytes against the floor, and time), and a full redraw, under the
// panel. Pictures: a random one (every cell another character and colour) and an art-like one
// (runs of shades, blocks and blanks).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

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

    ScreenFrame frame(int top) {
        std::copy(panel_.begin(), panel_.end(), screen_.begin());
        std::copy_n(picture_.begin() + top * kColumns * 2, kWindowRows * kColumns * 2,
                    screen_.begin() + kPanelRows * kColumns * 2);
        const std::string readout = " X: 60 / Y: " + std::to_string(top + 10) + " ";
        for (std::size_t i = 0; i < readout.size(); ++i) {
            screen_[(5 * kColumns + 61 + i) * 2] = static_cast<std::uint8_t>(readout[i]);
            screen_[(5 * kColumns + 61 + i) * 2 + 1] = 0x0F;
        }
        return {std::span<const std::uint8_t, kScreenBytes>(screen_.data(), kScreenBytes),
                CellPosition{17, 59}, std::nullopt};
    }

    // The least a scroll step to `top` can cost: region, scroll, reset, the new row drawn.
    std::size_t floor(int top, ColourMode mode) const {
        std::array<std::uint8_t, kScreenBytes> only_row{};
        const int line = top + kWindowRows - 1;
        std::copy_n(picture_.begin() + line * kColumns * 2, kColumns * 2,
                    only_row.begin() + (kScreenLines - 1) * kColumns * 2);
        Renderer fresh(mode);
        std::array<std::uint8_t, kScreenBytes> blank{};
        fresh.render({blank, std::nullopt, std::nullopt}, true);
        return row_move_bytes({kPanelRows, kScreenLines - 1, 1}).size() +
               fresh.render({only_row, std::nullopt, std::nullopt}, true).size();
    }

  private:
    Cells panel_;
    Cells picture_;
    std::array<std::uint8_t, kScreenBytes> screen_{};
};

struct Figures {
    double step_bytes = 0;
    double floor_bytes = 0;
    double step_microseconds = 0;
    std::size_t redraw_bytes = 0;
};

Figures measure(EditorScreen& screen, ColourMode mode) {
    Figures figures;
    Renderer renderer(mode);
    figures.redraw_bytes = renderer.render(screen.frame(0), true).size();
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
    std::printf("%-10s %-8s %12s %10s %8s %12s %14s\n", "picture", "mode", "bytes/step", "floor",
                "ratio", "us/step", "redraw bytes");
    const struct {
        const char* name;
        ColourMode mode;
    } modes[] = {{"16", ColourMode::kSixteen},
                 {"palette", ColourMode::kPalette},
                 {"24-bit", ColourMode::kTrueColour}};
    const struct {
        const char* name;
        Cells (*make)(int, unsigned);
    } pictures[] = {{"random", random_cells}, {"art-like", art_cells}};
    for (const auto& picture : pictures) {
        for (const auto& mode : modes) {
            EditorScreen screen(panel_cells(), picture.make(kLines, 2));
            const Figures figures = measure(screen, mode.mode);
            std::printf("%-10s %-8s %12.1f %10.1f %8.3f %12.1f %14zu\n", picture.name, mode.name,
                        figures.step_bytes, figures.floor_bytes,
                        figures.step_bytes / figures.floor_bytes, figures.step_microseconds,
                        figures.redraw_bytes);
        }
    }
    std::printf(
        "\ngoals: bytes per step at most 1.1 x the floor; redraw of the random picture in "
        "palette mode at most 15 KB\n");
    return 0;
}

}  // namespace
}  // namespace glyphora

int main() {
    return glyphora::run();
}
