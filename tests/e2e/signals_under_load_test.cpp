// Terminating signals act promptly however busy the input and however stalled the terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The signal must act well within this; without the fixes it waited for the input to stop or
// the terminal to read again, which these tests never let happen.
constexpr milliseconds kPromptly{1000};

std::string motion_reports(int count, int seed) {
    std::string reports;
    for (int i = 0; i < count; ++i) {
        reports += "\033[<35;" + std::to_string(1 + (seed + i) % 80) + ";" +
                   std::to_string(9 + (seed + i) % 17) + "M";
    }
    return reports;
}

class SignalsUnderLoad : public ::testing::Test {
  protected:
    glyphora::testing::TemporaryDirectory directory;
};

TEST_F(SignalsUnderLoad, SigtermEndsTheProgramWhileMouseMotionKeepsComing) {
    TerminalSession session(glyphora_options(directory.path()));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    const auto start = Clock::now();
    std::optional<Clock::time_point> signalled;
    int round = 0;
    std::string unsent;
    while (session.running() && Clock::now() - start < milliseconds{5000}) {
        // The terminal's input buffer is kept full, so there is always more to read. Bounded: a
        // program that reads (and merges) motion as fast as it comes would keep this going and
        // the signal would never be sent.
        for (int chunk = 0; chunk < 64; ++chunk) {
            if (unsent.empty()) unsent = motion_reports(100, round++);
            const std::size_t taken = session.offer_raw(unsent);
            unsent.erase(0, taken);
            if (taken == 0) break;
        }
        session.pump(milliseconds{0});
        if (!signalled && Clock::now() - start > milliseconds{300}) {
            session.send_signal(SIGTERM);
            signalled = Clock::now();
        }
        if (signalled && Clock::now() - *signalled > kPromptly) break;
    }
    EXPECT_FALSE(session.running()) << "still running " << kPromptly.count() << " ms after SIGTERM";
    ASSERT_TRUE(session.wait_for_exit());
    ASSERT_TRUE(WIFSIGNALED(*session.wait_status()));
    EXPECT_EQ(WTERMSIG(*session.wait_status()), SIGTERM);
}

TEST_F(SignalsUnderLoad, SigtermEndsTheProgramWhileTheTerminalReadsNothing) {
    TerminalSession session(glyphora_options(directory.path()));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    // From here on the terminal reads nothing. Resizes make the program redraw everything and
    // mouse motion keeps it drawing, until its output has filled the terminal's buffer.
    const auto stall_until = Clock::now() + milliseconds{1500};
    for (int round = 0; Clock::now() < stall_until; ++round) {
        session.resize(round % 2 == 0 ? 26 : 25, round % 2 == 0 ? 81 : 80);
        session.offer_raw(motion_reports(20, round));
        std::this_thread::sleep_for(milliseconds{10});
    }
    ASSERT_TRUE(session.running());
    session.send_signal(SIGTERM);
    const auto signalled = Clock::now();
    while (session.running() && Clock::now() - signalled < kPromptly) {
        std::this_thread::sleep_for(milliseconds{5});
    }
    EXPECT_FALSE(session.running()) << "still running " << kPromptly.count() << " ms after SIGTERM";
    ASSERT_TRUE(session.wait_for_exit());
    ASSERT_TRUE(WIFSIGNALED(*session.wait_status()));
    EXPECT_EQ(WTERMSIG(*session.wait_status()), SIGTERM);
    EXPECT_EQ(session.terminal_modes().c_lflag & ICANON, static_cast<tcflag_t>(ICANON));
}

}  // namespace
}  // namespace glyphora::e2e
