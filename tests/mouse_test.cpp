/*
 * Checks the mouse operations that work on a Machine in cells. Setting a position or limits acts
 * on the driver, and machine.mouse is a copy that changes when mouse_status is called, so the
 * tests read the status before they look at it.
 */
#include "core/mouse.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace glyphora {
namespace {

using testing::Scenario;

TEST(MouseOperations, CellsAreEightPixelsAndTheDriverKeepsThePointerInside) {
    const struct {
        int column, row, expected_column, expected_row;
    } cases[] = {
        {80, 10, 79, 10}, {-1, 10, 0, 10}, {5, 25, 5, 24}, {5, -1, 5, 0}, {12, 7, 12, 7},
    };
    for (const auto& c : cases) {
        Scenario s;
        // Column 80 would be pixel 640; the driver holds it at 632, which is column 79.
        mouse_set_position(s.machine, c.column, c.row);
        mouse_status(s.machine);
        EXPECT_EQ(s.machine.mouse.x, c.expected_column * 8) << c.column << "," << c.row;
        EXPECT_EQ(s.machine.mouse.y, c.expected_row * 8) << c.column << "," << c.row;
    }
}

TEST(MouseOperations, LimitsConfineThePointerToABlockOfCells) {
    Scenario s;
    mouse_set_position(s.machine, 70, 2);
    // The arguments are first and last column, then first and last row. From column 70, row 2 the
    // pointer moves to the nearest cell of the block, column 20, row 4.
    mouse_set_limits(s.machine, 10, 20, 4, 6);
    mouse_status(s.machine);
    EXPECT_EQ(s.machine.mouse.column(), 20);  // moved inside at once
    EXPECT_EQ(s.machine.mouse.row(), 4);
    mouse_set_position(s.machine, 0, 24);
    mouse_status(s.machine);
    EXPECT_EQ(s.machine.mouse.x, 80);
    EXPECT_EQ(s.machine.mouse.y, 48);
}

TEST(MouseOperations, StatusChangesOnlyWhenRead) {
    Scenario s;
    mouse_status(s.machine);
    // The driver knows about the press at once, but the copy still shows no button until the next
    // status call.
    s.machine.driver.apply_report(mouse_button::kLeft, 3, 9);
    EXPECT_EQ(s.machine.mouse.buttons, 0);
    mouse_status(s.machine);
    EXPECT_EQ(s.machine.mouse.buttons, 1);
    EXPECT_EQ(s.machine.mouse.column(), 3);
    EXPECT_EQ(s.machine.mouse.row(), 9);
}

}  // namespace
}  // namespace glyphora
