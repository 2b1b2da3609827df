/*
 * Builds a text screen in memory and compares a terminal model with it. A test fills or writes
 * cells, and frame() packs them with the pointer and cursor for the renderer. The check then works
 * out the visible colours from the attribute bytes itself, so it does not lean on the renderer's
 * own result.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/cp437.h"
#include "core/display_memory.h"
#include "platform/terminal/renderer.h"
#include "terminal_screen_model.h"

namespace glyphora::testing {

// A screen of display memory lines 0-24 with a pointer and a cursor, as the host passes it.
struct TestScreen {
    std::array<std::uint8_t, kScreenBytes> cells{};
    std::optional<CellPosition> pointer;
    std::optional<CellPosition> cursor;

    TestScreen() { fill(' ', 0x07); }
    void fill(int character, int attribute) {
        // Two bytes make a cell and 160 a row: i = 162 gives column 1, row 1.
        for (int i = 0; i < kScreenBytes; i += 2) put(i / 2 % 80, i / 160, character, attribute);
    }
    void put(int column, int row, int character, int attribute) {
        cells[static_cast<std::size_t>(row * 160 + column * 2)] =
            static_cast<std::uint8_t>(character);
        cells[static_cast<std::size_t>(row * 160 + column * 2 + 1)] =
            static_cast<std::uint8_t>(attribute);
    }
    // The text must end within the screen; past column 79 it runs on into the next row, since the
    // cell index is linear.
    void write(int column, int row, std::string_view text, int attribute) {
        for (char c : text) put(column++, row, static_cast<unsigned char>(c), attribute);
    }
    ScreenFrame frame() const { return ScreenFrame{cells, pointer, cursor}; }
};

// Every cell of the model shows what the screen holds: glyph, and the colours that show.
inline void expect_shown(const ScreenModel& model, const TestScreen& screen, bool blink_on) {
    // The first wrong cell ends the whole check, the cursor part included, because ASSERT returns
    // from the function.
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const std::uint8_t character =
                screen.cells[static_cast<std::size_t>(row * 160 + column * 2)];
            int attribute = screen.cells[static_cast<std::size_t>(row * 160 + column * 2 + 1)];
            // The pointer swaps light and dark in both colours but keeps the bright and blink
            // bits: 0x07 becomes 0x70. An empty pointer matches no cell.
            if (screen.pointer == CellPosition{row, column}) attribute ^= 0x77;
            const auto& cell = model.cell(column, row);
            ASSERT_EQ(cell.glyph, cp437_to_unicode(character)) << column << "," << row;
            ASSERT_EQ(cell.background, (attribute >> 4) & 7) << column << "," << row;
            int foreground = attribute & 15;
            // While blinking text is off, the glyph takes its background's colour: 0x9E shows 1
            // instead of 14.
            if (attribute & 0x80 && !blink_on) foreground = (attribute >> 4) & 7;
            // These characters draw no ink, so their foreground may differ unseen.
            const bool blank = character == 0 || character == ' ' || character == 255;
            if (!blank) {
                ASSERT_EQ(cell.foreground, foreground) << column << "," << row;
            }
        }
    }
    if (screen.cursor) {
        EXPECT_TRUE(model.cursor_visible());
        EXPECT_EQ(model.cursor_row(), screen.cursor->row);
        EXPECT_EQ(model.cursor_column(), screen.cursor->column);
    } else {
        EXPECT_FALSE(model.cursor_visible());
    }
}

}  // namespace glyphora::testing
