// The program on a terminal: its modes, the ways out, stop and resume, the shell, a terminal
// too small, and garbage from the terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

constexpr tcflag_t kCookedFlags = ICANON | ECHO | ISIG;
constexpr int kReadoutRow = 6;

// Whether the program's last word on bracketed paste turned it on.
bool pastes_bracketed(const TerminalSession& session) {
    const auto on = session.output().rfind("\033[?2004h");
    const auto off = session.output().rfind("\033[?2004l");
    return on != std::string::npos && (off == std::string::npos || off < on);
}

bool terminal_is_normal(const TerminalSession& session) {
    return !session.alternate_screen() && session.cursor_visible() &&
           session.mouse_mode() == VTERM_PROP_MOUSE_NONE && !pastes_bracketed(session) &&
           (session.terminal_modes().c_lflag & kCookedFlags) == kCookedFlags;
}

class TerminalHostTest : public ::testing::Test {
  protected:
    TerminalSession start(bool truecolor = true) {
        return TerminalSession(glyphora_options(directory.path(), truecolor));
    }

    glyphora::testing::TemporaryDirectory directory;
};

TEST_F(TerminalHostTest, TheTitleScreenComesInRawModeOnTheAlternateScreenWithMouseReports) {
    auto session = start();
    ASSERT_TRUE(session.wait_until([&] { return shows_title_screen(session); }))
        << session.screen_dump();
    EXPECT_TRUE(session.alternate_screen());
    EXPECT_EQ(session.mouse_mode(), VTERM_PROP_MOUSE_MOVE);
    EXPECT_EQ(session.terminal_modes().c_lflag & kCookedFlags, 0u);
    EXPECT_NE(session.output().find("\033[?1006h"), std::string::npos);
    EXPECT_TRUE(pastes_bracketed(session));
}

// A terminal that is not UTF-8 would show every glyph as two or three characters: one line
// says so and how to ask for UTF-8, before anything reaches the screen.
TEST_F(TerminalHostTest, ALocaleThatIsNotUtf8IsRefusedBeforeTheScreenIsTouched) {
    SessionOptions options = glyphora_options(directory.path());
    options.environment = {{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C"}};
    TerminalSession session(std::move(options));
    ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
    ASSERT_TRUE(WIFEXITED(*session.wait_status()));
    EXPECT_EQ(WEXITSTATUS(*session.wait_status()), 1);
    EXPECT_EQ(session.output(),
              "glyphora: the editor needs a UTF-8 terminal, and LC_ALL=C is not UTF-8; start it in "
              "one, for example with LC_ALL=C.UTF-8 glyphora\r\n");
    EXPECT_TRUE(terminal_is_normal(session));
}

TEST_F(TerminalHostTest, QuittingLeavesTheFarewellOnTheNormalScreen) {
    auto session = start();
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    session.type("q");
    session.pump(std::chrono::milliseconds{100});
    session.type("y");
    ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
    ASSERT_TRUE(WIFEXITED(*session.wait_status()));
    EXPECT_EQ(WEXITSTATUS(*session.wait_status()), 0);
    EXPECT_TRUE(terminal_is_normal(session)) << session.screen_dump();
    EXPECT_EQ(session.row_text(2), "                      GLYPHORA PRO   *   VERSiON 1.1");
    EXPECT_EQ(session.row_text(7), "");  // trailing blank lines are not printed
}

TEST_F(TerminalHostTest, TerminatingSignalsRestoreTheTerminalAndEndByTheSignal) {
    // SIGABRT takes the emergency path of a crash.
    for (int signal : {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGABRT}) {
        auto session = start();
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        session.send_signal(signal);
        ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
        ASSERT_TRUE(WIFSIGNALED(*session.wait_status())) << signal;
        EXPECT_EQ(WTERMSIG(*session.wait_status()), signal);
        // A hangup sent with the terminal still there (kill -HUP) is no different.
        EXPECT_TRUE(terminal_is_normal(session)) << signal << "\n" << session.screen_dump();
    }
}

TEST_F(TerminalHostTest, AStopLeavesTheTerminalAndTheResumedEditorRedrawsEverything) {
    auto session = start();
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    const std::size_t before = session.output().size();
    // The program leads its own session here, so the stop itself is discarded by the system;
    // what it does around the stop is seen all the same.
    session.send_signal(SIGTSTP);
    ASSERT_TRUE(session.wait_until([&] {
        const std::string after = session.output().substr(before);
        const auto left = after.find("\033[?1049l");
        return left != std::string::npos && after.find("\033[?1049h", left) != std::string::npos &&
               shows_editor(session);
    })) << session.screen_dump();
    EXPECT_EQ(session.mouse_mode(), VTERM_PROP_MOUSE_MOVE);

    session.send_signal(SIGSTOP);
    session.send_signal(SIGCONT);
    session.click(kFirstEditRow + 2, 10, terminal_button::kLeft);
    EXPECT_TRUE(session.wait_until([&] { return session.glyph(kFirstEditRow + 2, 10) == U'█'; }))
        << session.screen_dump();
}

TEST_F(TerminalHostTest, TheShellGetsANormalTerminalAndTheEditorComesBackIntact) {
    const auto shell = directory.path() / "shell";
    std::ofstream(shell) << "#!/bin/sh\nstty -a | grep -q ' icanon' && echo cooked shell\n"
                            "read line\n";
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    SessionOptions options = glyphora_options(directory.path());
    options.environment.emplace_back("SHELL", shell.string());
    TerminalSession session(std::move(options));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    session.click(kFirstEditRow + 1, 5, terminal_button::kLeft);
    ASSERT_TRUE(session.wait_until([&] { return session.glyph(kFirstEditRow + 1, 5) == U'█'; }));

    session.type("d");
    ASSERT_TRUE(session.wait_until([&] { return session.row_text(4) == "cooked shell"; }))
        << session.screen_dump();
    EXPECT_TRUE(terminal_is_normal(session));
    EXPECT_EQ(session.row_text(1), "TO RETURN TO GLYPHORA PROFESSIONAL ENTER EXIT.");

    session.type("exit\r");
    // The redraw may reach the terminal in several reads: wait for the painted cell as well.
    EXPECT_TRUE(session.wait_until([&] {
        return shows_editor(session) && session.glyph(kFirstEditRow + 1, 5) == U'█';
    })) << session.screen_dump();
    EXPECT_TRUE(session.alternate_screen());
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "GLYPHRA.TMP"));
}

// SIGINT and SIGQUIT sent to the editor, and Ctrl-C typed in the shell (it reaches the
// shell's process group, here the editor's), end the shell at most, never the editor.
TEST_F(TerminalHostTest, InterruptsDuringTheShellNeverEndTheEditor) {
    const auto shell = directory.path() / "shell";
    std::ofstream(shell) << "#!/bin/sh\necho in the shell\nread line\n";
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    SessionOptions options = glyphora_options(directory.path());
    options.environment.emplace_back("SHELL", shell.string());
    TerminalSession session(std::move(options));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    session.type("d");
    ASSERT_TRUE(session.wait_until([&] { return session.row_text(4) == "in the shell"; }))
        << session.screen_dump();
    session.send_signal(SIGINT);
    session.send_signal(SIGQUIT);
    session.pump(std::chrono::milliseconds{200});
    EXPECT_TRUE(session.running());
    EXPECT_FALSE(session.alternate_screen()) << "the shell has ended";

    session.type("\x03");
    EXPECT_TRUE(session.wait_until([&] { return shows_editor(session); })) << session.screen_dump();
    session.click(kFirstEditRow + 1, 5, terminal_button::kLeft);
    EXPECT_TRUE(session.wait_until([&] { return session.glyph(kFirstEditRow + 1, 5) == U'█'; }))
        << session.screen_dump();
}

TEST_F(TerminalHostTest, AShellThatCannotStartShowsFailureFiveAndTheTerminalIsTheEditorsAgain) {
    SessionOptions options = glyphora_options(directory.path());
    options.environment.emplace_back("SHELL", (directory.path() / "no-such-shell").string());
    TerminalSession session(std::move(options));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    session.type("d");
    ASSERT_TRUE(session.wait_until([&] {
        return session.alternate_screen() && session.row_text(7) == "The error-code is: 5";
    })) << session.screen_dump();
    EXPECT_EQ(session.mouse_mode(), VTERM_PROP_MOUSE_MOVE);
    EXPECT_EQ(session.terminal_modes().c_lflag & kCookedFlags, 0u);
    session.click(12, 40, terminal_button::kRight);
    EXPECT_TRUE(session.wait_until([&] { return shows_editor(session); })) << session.screen_dump();
}

TEST_F(TerminalHostTest, ATooSmallTerminalAsksToBeEnlargedAndThePictureComesBack) {
    auto session = start();
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    session.click(kFirstEditRow + 3, 7, terminal_button::kLeft);
    ASSERT_TRUE(session.wait_until([&] { return session.glyph(kFirstEditRow + 3, 7) == U'█'; }));
    session.resize(20, 70);
    ASSERT_TRUE(session.wait_until([&] {
        return session.row_text(1) == "Please make the terminal at least 80 x 25.";
    })) << session.screen_dump();
    session.click(kFirstEditRow + 5, 9, terminal_button::kLeft);  // nothing is done blind
    session.type("q");
    session.pump(std::chrono::milliseconds{100});
    session.resize(25, 80);
    ASSERT_TRUE(session.wait_until([&] {
        return shows_editor(session) && session.glyph(kFirstEditRow + 3, 7) == U'█';
    })) << session.screen_dump();
    session.pump(std::chrono::milliseconds{100});
    EXPECT_EQ(session.glyph(kFirstEditRow + 5, 9), U' ');
    EXPECT_TRUE(shows_editor(session)) << session.screen_dump();
}

TEST_F(TerminalHostTest, ClicksBeyondTheScreenOfALargerTerminalPaintNothing) {
    SessionOptions options = glyphora_options(directory.path());
    options.rows = 30;
    options.columns = 100;
    TerminalSession session(std::move(options));
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    session.click(28, 90, terminal_button::kLeft);
    session.click(12, 95, terminal_button::kLeft);
    session.click(29, 40, terminal_button::kLeft);
    session.click(kFirstEditRow + 2, 6, terminal_button::kLeft);  // inside, to know all arrived
    ASSERT_TRUE(session.wait_until([&] { return session.glyph(kFirstEditRow + 2, 6) == U'█'; }))
        << session.screen_dump();
    EXPECT_EQ(session.glyph(25, 80), U' ');
    EXPECT_EQ(session.glyph(12, 80), U' ');
    EXPECT_EQ(session.glyph(25, 40), U' ');
}

// The peak resident memory of a running program, in kB.
long peak_resident_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return -1;
}

// Keys that flood in while the program waits for the terminal's answers at start are read no
// further than a block: the rest waits in the terminal.
TEST_F(TerminalHostTest, AFloodWhileTheQuestionsAreOutCostsNoMemory) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer keeps freed memory resident: the figure says nothing";
#endif
    auto session = start();
    session.write_raw(std::string(1 << 20, '\0'));  // Ctrl+@, which the editor ignores
    ASSERT_TRUE(session.wait_until([&] { return shows_editor(session); })) << session.screen_dump();
    EXPECT_LT(peak_resident_kb(session.pid()), 16 * 1024);
}

TEST_F(TerminalHostTest, GarbageFromTheTerminalNeitherCrashesNorReachesTheScreen) {
    auto session = start(false);
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    std::vector<std::string> before;
    for (int row = 1; row <= 25; ++row) before.push_back(session.row_text(row));

    // Broken, truncated and overlong sequences, huge coordinates, invalid UTF-8. Stray digits
    // pick shades and the pointer moves, but no command or dialog starts: the editor must look
    // as before, but for the pointer's readout.
    constexpr std::string_view kPieces[] = {
        "\033[",   "\033O",   "\033[<", ";",    "9999999999999", "\033[<35;99999;99999M",
        "\033[M",  "\033[<3", "\xC3",   "\xFF", "\x80",          "\xE2\x96",
        "\033[1;", "\0",      "~",      "\033", "\033[?",        "\033[M\xff\xff\xff"};
    std::mt19937 random(7);
    std::string garbage;
    for (int i = 0; i < 20000; ++i) {
        garbage += random() % 4 == 0 ? std::string(1, static_cast<char>(0x80 | random()))
                                     : std::string(kPieces[random() % std::size(kPieces)]);
    }
    session.write_raw(garbage);
    while (session.pump(std::chrono::milliseconds{300})) {
    }
    ASSERT_TRUE(session.running()) << session.screen_dump();
    for (int row = 1; row <= 25; ++row) {
        if (row == kReadoutRow) continue;
        EXPECT_EQ(session.row_text(row), before[static_cast<std::size_t>(row - 1)]) << row;
    }
    EXPECT_TRUE(session.alternate_screen());
    EXPECT_EQ(session.mouse_mode(), VTERM_PROP_MOUSE_MOVE);

    session.click(kFirstEditRow + 4, 3, terminal_button::kLeft);  // still painting
    EXPECT_TRUE(session.wait_until([&] { return session.glyph(kFirstEditRow + 4, 3) != U' '; }))
        << session.screen_dump();
}

}  // namespace
}  // namespace glyphora::e2e
