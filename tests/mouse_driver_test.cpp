/*
 * Checks the mouse driver on its own: its reset result, the nesting of show and hide, and the
 * limits on the pointer. Positions are set in pixels, eight to a cell, while reports from the
 * device come in cells, and both are clamped to the same limits.
 */
#include "core/mouse_driver.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(MouseDriver, ResetReportsTheDriverHiddenInsideTheScreen) {
    MouseDriver driver;
    const auto result = driver.reset();
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.buttons, 3);
    EXPECT_FALSE(driver.pointer_visible());
    EXPECT_EQ(MouseDriver(false).reset().status, 0);
}

// Seen as a counter that is -1 after reset and shows the pointer at 0: the second show stays at 0,
// two hides lead to -2, and it takes two shows to get back.
TEST(MouseDriver, ShowAndHideNest) {
    MouseDriver driver;
    driver.reset();
    driver.show();
    EXPECT_TRUE(driver.pointer_visible());
    driver.show();  // no effect beyond visible
    driver.hide();
    EXPECT_FALSE(driver.pointer_visible());
    driver.hide();
    driver.show();
    EXPECT_FALSE(driver.pointer_visible());
    driver.show();
    EXPECT_TRUE(driver.pointer_visible());
}

// The last cell begins at 79 * 8 = 632 and 24 * 8 = 192, so x 640 becomes 632 and y 200 becomes
// 192.
TEST(MouseDriver, PositionsAreClampedToTheLimits) {
    MouseDriver driver;
    driver.reset();
    const struct {
        int x, y, expected_x, expected_y;
    } cases[] = {{640, 10 * 8, 632, 80}, {-8, 0, 0, 0}, {5 * 8, 25 * 8, 40, 192}, {-8, -8, 0, 0}};
    for (const auto& c : cases) {
        driver.set_position(c.x, c.y);
        EXPECT_EQ(driver.status().x, c.expected_x);
        EXPECT_EQ(driver.status().y, c.expected_y);
    }
    driver.set_vertical_limits(8 * 8, 24 * 8);
    EXPECT_EQ(driver.status().y, 64);  // moved inside at once
    driver.set_position(0, 0);
    EXPECT_EQ(driver.pointer_row(), 8);
    // The report names row 2, above the upper limit of row 8. The row is clamped but the button
    // still gets through.
    driver.apply_report(1, 3, 2);
    EXPECT_EQ(driver.pointer_row(), 8);
    EXPECT_EQ(driver.status().buttons, 1);
}

TEST(MouseDriver, HugeReportsStayOnTheScreen) {
    MouseDriver driver;
    driver.reset();
    // Multiplying 1 << 30 cells by 8 would overflow an int, so the values have to be limited
    // before they become pixels.
    driver.apply_report(2, 1 << 30, -(1 << 30));
    EXPECT_EQ(driver.status().x, 632);
    EXPECT_EQ(driver.status().y, 0);
}

}  // namespace
}  // namespace glyphora
