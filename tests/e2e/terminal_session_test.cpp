// The harness itself, checked with small shell scripts, so that a failing end-to-end test
// points at the program and not at the pty plumbing.
#include "e2e/terminal_session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

class TerminalSessionTest : public ::testing::Test {
  protected:
    // Runs the script under /bin/sh in the test's own directory. A session can be neither copied
    // nor moved, so it is returned as a temporary that is built straight in the caller's variable;
    // returning a named local would not compile.
    TerminalSession shell(const std::string& script) {
        SessionOptions options;
        options.program = "/bin/sh";
        options.arguments = {"-c", script};
        options.working_directory = directory.path();
        return TerminalSession(std::move(options));
    }

    glyphora::testing::TemporaryDirectory directory;
};

TEST_F(TerminalSessionTest, DecodesGlyphsColoursAndModesAndCollectsTheExitStatus) {
    auto session = shell(
        R"sh(printf '\033[?1049h\033[?25l\033[2;3H\033[38;2;170;85;0;48;2;0;0;170mA\033[91;44m\342\226\210\033[0m';)sh"
        R"sh(read line; printf '\033[?25h\033[?1049lleft behind'; exit 3)sh");
    // The block is the last thing drawn before the script stops at `read`, so once it shows, the
    // modes and colours sent ahead of it are in place too.
    ASSERT_TRUE(session.wait_until([&] { return session.glyph(2, 4) == U'█'; }))
        << session.screen_dump();
    EXPECT_TRUE(session.alternate_screen());
    EXPECT_FALSE(session.cursor_visible());
    EXPECT_EQ(session.text(2, 3, 2), "A█");
    EXPECT_EQ(session.foreground(2, 3).rgb, (Rgb{170, 85, 0}));
    EXPECT_EQ(session.background(2, 3).rgb, (Rgb{0, 0, 170}));
    EXPECT_FALSE(session.foreground(2, 3).index.has_value());
    // SGR 91 is a bright foreground, 8 + (91 - 90) = 9; SGR 44 is a background, 44 - 40 = 4.
    EXPECT_EQ(session.foreground(2, 4).index, 9);
    EXPECT_EQ(session.background(2, 4).index, 4);
    EXPECT_TRUE(session.background(2, 5).is_default);

    session.type("x\r");
    ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
    ASSERT_TRUE(WIFEXITED(*session.wait_status()));
    EXPECT_EQ(WEXITSTATUS(*session.wait_status()), 3);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_TRUE(session.cursor_visible());
    // Mode 1049 also restores the cursor saved on entry, so the text starts at row 1 and not at
    // row 2, where the block was drawn.
    EXPECT_EQ(session.row_text(1), "left behind");  // the normal screen is back
    EXPECT_NE(session.output().find("\033[?1049l"), std::string::npos);
}

TEST_F(TerminalSessionTest, MouseReportsFollowTheModesTheProgramSet) {
    // 24 bytes: a motion report, a press, PgDn and "q", all in SGR form.
    auto session = shell(
        R"sh(stty raw -echo; printf 'idle\r\n'; read_mode=$(dd bs=1 count=1 2>/dev/null);)sh"
        R"sh(printf '\033[?1000h\033[?1002h\033[?1003h\033[?1006harmed\r\n';)sh"
        R"sh(got=$(dd bs=1 count=24 2>/dev/null | tr '\033' E);)sh"
        R"sh(printf '\033[?1006l\033[?1003l\033[?1002l\033[?1000l%s|%s\r\n' "$read_mode" "$got")sh");
    ASSERT_TRUE(session.wait_for_text(1, 1, "idle")) << session.screen_dump();
    EXPECT_EQ(session.mouse_mode(), VTERM_PROP_MOUSE_NONE);
    // The script is waiting for a single byte. A report from this click would reach it first, so
    // the `k` in front of the bar below proves the click was silent.
    session.click(3, 3, terminal_button::kLeft);  // no mouse mode: the terminal sends nothing
    session.type("k");

    ASSERT_TRUE(session.wait_for_text(2, 1, "armed")) << session.screen_dump();
    EXPECT_EQ(session.mouse_mode(), VTERM_PROP_MOUSE_MOVE);
    session.move_mouse(5, 7);
    session.press_button(terminal_button::kLeft);
    session.press_key(VTERM_KEY_PAGEDOWN);
    session.type("q");
    ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
    // Reports give the column before the row. Code 35 is 32 for motion plus 3 for no button, 0 is
    // a left press, and `tr` has turned each ESC into an E.
    EXPECT_EQ(session.row_text(3), "k|E[<35;7;5ME[<0;7;5ME[6~q");
    EXPECT_EQ(session.mouse_mode(), VTERM_PROP_MOUSE_NONE);
}

TEST_F(TerminalSessionTest, SignalsReachTheProgramAndTheTerminalModesAreVisible) {
    // The sleep runs in the background because a shell defers its traps until a foreground command
    // ends, while `wait` is cut short by them. Its streams go to /dev/null so that an orphaned
    // sleep does not hold the terminal open.
    auto session =
        shell(R"sh(trap 'stty sane; printf "\033[?1049l"; trap - TERM; kill -TERM $$' TERM;)sh"
              R"sh(trap 'printf "size %s\r\n" "$(stty size)"' WINCH;)sh"
              R"sh(stty raw -echo; printf '\033[?1049hready\r\n';)sh"
              R"sh(while :; do sleep 1 </dev/null >/dev/null 2>&1 & wait; done)sh");
    ASSERT_TRUE(session.wait_for_text(1, 1, "ready")) << session.screen_dump();
    EXPECT_EQ(session.terminal_modes().c_lflag & (ICANON | ECHO), 0u);

    session.resize(30, 100);
    ASSERT_TRUE(session.wait_for_text(2, 1, "size 30 100")) << session.screen_dump();

    session.send_signal(SIGTERM);
    ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
    // The trap removes itself and sends TERM again, so the shell dies by the signal and has no
    // exit code.
    ASSERT_TRUE(WIFSIGNALED(*session.wait_status()));
    EXPECT_EQ(WTERMSIG(*session.wait_status()), SIGTERM);
    EXPECT_FALSE(session.alternate_screen());
    EXPECT_EQ(session.terminal_modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
}

}  // namespace
}  // namespace glyphora::e2e
