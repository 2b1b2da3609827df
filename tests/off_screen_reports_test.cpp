/*
 * Feeds sequences of mouse reports to OffScreenReports and compares what it passes on. Positions
 * are clamped to column 79 and row 24, and a button counts according to where it went down:
 * pressed outside it is held back until released, pressed inside it stays reported even while the
 * pointer is outside.
 */
#include "platform/terminal/off_screen_reports.h"

#include <gtest/gtest.h>

#include <vector>

namespace glyphora {
namespace {

constexpr int kLeft = mouse_button::kLeft;
constexpr int kRight = mouse_button::kRight;

TEST(OffScreenReports, OutsideTheScreenThePointerStopsAtTheEdgeAndNothingIsPressed) {
    // One report and what must come out of it. The result depends on the steps before, so their
    // order within a case matters.
    struct Step {
        MouseEvent reported;
        MouseEvent confined;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"inside: unchanged", {{{kLeft, 79, 24}, {kLeft, 79, 24}}, {{0, 0, 0}, {0, 0, 0}}}},
        {"a click right of the screen",
         {{{0, 95, 10}, {0, 79, 10}}, {{kLeft, 95, 10}, {0, 79, 10}}, {{0, 95, 10}, {0, 79, 10}}}},
        {"a click below and right of it",
         {{{kRight, 90, 28}, {0, 79, 24}}, {{0, 90, 28}, {0, 79, 24}}}},
        {"pressed outside, dragged in: not pressed until released",
         {{{kLeft, 85, 3}, {0, 79, 3}},
          {{kLeft, 70, 3}, {0, 70, 3}},
          {{0, 70, 3}, {0, 70, 3}},
          {{kLeft, 70, 3}, {kLeft, 70, 3}}}},
        {"pressed inside, dragged out and back: held throughout, released outside",
         {{{kLeft, 78, 3}, {kLeft, 78, 3}},
          {{kLeft, 85, 3}, {kLeft, 79, 3}},
          {{kLeft, 78, 4}, {kLeft, 78, 4}},
          {{kLeft, 85, 4}, {kLeft, 79, 4}},
          {{0, 85, 4}, {0, 79, 4}}}},
        {"a second button pressed outside while one is held from inside",
         {{{kLeft, 10, 24}, {kLeft, 10, 24}},
          {{kLeft, 10, 30}, {kLeft, 10, 24}},
          {{kLeft | kRight, 10, 30}, {kLeft, 10, 24}},
          {{kLeft | kRight, 10, 20}, {kLeft, 10, 20}},
          {{kLeft, 10, 20}, {kLeft, 10, 20}}}},
    };
    for (const auto& c : cases) {
        // The object remembers held-back buttons from one report to the next, so a case needs its
        // own. In the last case right goes down at row 30 and is still missing at row 20, where
        // left and right come in and left alone goes out.
        OffScreenReports reports;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const MouseEvent got = reports.confine(c.steps[i].reported);
            const MouseEvent& want = c.steps[i].confined;
            EXPECT_EQ(got.buttons, want.buttons) << c.what << " #" << i;
            EXPECT_EQ(got.column, want.column) << c.what << " #" << i;
            EXPECT_EQ(got.row, want.row) << c.what << " #" << i;
        }
    }
}

}  // namespace
}  // namespace glyphora
