/*
 * Feeds sequences of mouse reports to a tracker and checks, after each one, which buttons it takes
 * to be down. The set is a bit mask kept between reports, so the steps of a case depend on their
 * order and each case starts with a fresh tracker. A press adds its button and a release takes it
 * away; a release or motion that names no button clears the set. Motion that names a button never
 * adds it.
 */
#include "platform/terminal/button_tracker.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/input_event.h"

namespace glyphora {
namespace {

constexpr int kLeft = mouse_button::kLeft;
constexpr int kRight = mouse_button::kRight;
constexpr int kNone = 0;

enum class Report { kPress, kRelease, kMotion };

struct Step {
    Report report;
    int button;  // the button the report names
    // A mask, not a single button: with left and right both down it is kLeft | kRight, and an SGR
    // release of the left leaves kRight.
    int held;    // the buttons down afterwards
};

// Sequences as rxvt-unicode and xterm send them; urxvt names the left button in every motion
// report, with a button down or not.
TEST(ButtonTracker, OnlyAPressPutsAButtonDown) {
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"urxvt hover, then a stroke, then hover again",
         {{Report::kMotion, kLeft, kNone},
          {Report::kMotion, kLeft, kNone},
          {Report::kPress, kLeft, kLeft},
          {Report::kMotion, kLeft, kLeft},
          {Report::kRelease, kLeft, kNone},
          {Report::kMotion, kLeft, kNone}}},
        {"urxvt hover while the right button is down keeps only the right",
         {{Report::kPress, kRight, kRight},
          {Report::kMotion, kLeft, kRight},
          {Report::kRelease, kRight, kNone}}},
        {"an X10 release names no button: every button is up",
         {{Report::kPress, kLeft, kLeft},
          {Report::kPress, kRight, kLeft | kRight},
          {Report::kRelease, kNone, kNone},
          {Report::kMotion, kLeft, kNone}}},
        {"SGR releases one button of two",
         {{Report::kPress, kLeft, kLeft},
          {Report::kPress, kRight, kLeft | kRight},
          {Report::kRelease, kLeft, kRight}}},
        {"motion that names no button makes up for a lost release",
         {{Report::kPress, kLeft, kLeft}, {Report::kMotion, kNone, kNone}}},
    };
    for (const auto& c : cases) {
        ButtonTracker tracker;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // The returned mask and held() are both compared, since the report's answer and the
            // stored state must agree.
            const int held = step.report == Report::kPress     ? tracker.press(step.button)
                             : step.report == Report::kRelease ? tracker.release(step.button)
                                                               : tracker.motion(step.button);
            EXPECT_EQ(held, step.held) << c.what << " #" << i;
            EXPECT_EQ(tracker.held(), step.held) << c.what << " #" << i;
        }
    }
}

}  // namespace
}  // namespace glyphora
