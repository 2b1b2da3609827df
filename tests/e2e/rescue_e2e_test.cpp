// What is left of the picture when the program ends unasked: the rescue file after a hangup, a
// terminating signal, a closed terminal and a crash; the autosave; a confirmed quit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/screen_image_codec.h"
#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "support/temporary_directory.h"

namespace glyphora::e2e {
namespace {

namespace fs = std::filesystem;

class Rescue : public ::testing::Test {
  protected:
    TerminalSession start(const fs::path& program = GLYPHORA_BINARY) {
        SessionOptions options = glyphora_options(directory.path(), true);
        options.program = program;
        options.environment.emplace_back("XDG_STATE_HOME", state().string());
        return TerminalSession(options);
    }

    fs::path state() const { return directory.path() / "state"; }
    fs::path rescue_directory() const { return state() / "glyphora"; }

    // The rescue files that hold a picture (a file is made empty first, and replaced).
    std::vector<fs::path> rescue_files() const {
        std::vector<fs::path> files;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(rescue_directory(), error)) {
            if (entry.path().filename().string().rfind("RESCUE-", 0) == 0 &&
                entry.file_size(error) == kScreenImageHeaderBytes + kPictureStoreBytes)
                files.push_back(entry.path());
        }
        return files;
    }

    // Waits until `condition` holds of files, which the program makes without a word on the
    // terminal: they are looked at while the output is pumped.
    static bool watch_files(TerminalSession& session, const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            session.pump(std::chrono::milliseconds{10});
        }
        return false;
    }

    // Waits until `count` rescue files are there (an autosave).
    bool wait_for_rescue_files(TerminalSession& session, std::size_t count) const {
        return watch_files(session, [&] { return rescue_files().size() == count; });
    }

    // A stroke over three cells of screen row 10 from column 10 on, as the user paints it.
    static bool paint_stroke(TerminalSession& session) {
        session.move_mouse(10, 10);
        session.press_button(terminal_button::kLeft);
        session.move_mouse(10, 11);
        session.move_mouse(10, 12);
        session.release_button(terminal_button::kLeft);
        return session.wait_until([&] { return session.glyph(10, 12) == U'█'; });
    }

    // The rescue file holds the stroke: screen row 10 is picture line 2 in the starting view.
    static ::testing::AssertionResult holds_the_stroke(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        DisplayMemory memory;
        if (!decode_screen_image(bytes, memory, kPictureStoreOffset))
            return ::testing::AssertionFailure() << file << " is not a whole screen image";
        for (int x = 9; x <= 11; ++x) {
            if (memory.read_char(x, 51) != 219 || memory.read_attr(x, 51) != 15)
                return ::testing::AssertionFailure() << "no stroke at column " << x + 1;
        }
        return ::testing::AssertionSuccess();
    }

    glyphora::testing::TemporaryDirectory directory;
};

TEST_F(Rescue, EveryUnaskedEndLeavesTheUnsavedPictureInARescueFile) {
    const struct {
        const char* name;
        std::function<void(TerminalSession&)> end;
        fs::path program;
    } cases[] = {
        {"SIGHUP", [](TerminalSession& s) { s.send_signal(SIGHUP); }, GLYPHORA_BINARY},
        {"SIGTERM", [](TerminalSession& s) { s.send_signal(SIGTERM); }, GLYPHORA_BINARY},
        {"SIGINT", [](TerminalSession& s) { s.send_signal(SIGINT); }, GLYPHORA_BINARY},
        {"the terminal closed", [](TerminalSession& s) { s.close_terminal(); }, GLYPHORA_BINARY},
        {"a crash", [](TerminalSession& s) { s.send_signal(SIGUSR1); }, GLYPHORA_CRASHING_BINARY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(state());
        auto session = start(c.program);
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        ASSERT_TRUE(paint_stroke(session)) << session.screen_dump();
        c.end(session);
        ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
        const auto files = rescue_files();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].filename().string().rfind("RESCUE-", 0), 0u);
        EXPECT_TRUE(holds_the_stroke(files[0]));
        if (c.program == GLYPHORA_CRASHING_BINARY) {
            // A sanitizer build's own handler, chained after the rescue, ends by SIGABRT.
            ASSERT_TRUE(WIFSIGNALED(*session.wait_status()));
            const int signal = WTERMSIG(*session.wait_status());
            EXPECT_TRUE(signal == SIGSEGV || signal == SIGABRT) << signal;
        }
    }
}

// The picture is rescued and the parking file removed when the terminal closes while the shell
// runs.
TEST_F(Rescue, ATerminalClosedDuringTheShellLeavesThePictureRescued) {
    const auto shell = directory.path() / "shell";
    std::ofstream(shell) << "#!/bin/sh\necho in the shell\nread line\n";
    fs::permissions(shell, fs::perms::owner_all);
    SessionOptions options = glyphora_options(directory.path(), true);
    options.environment.emplace_back("XDG_STATE_HOME", state().string());
    options.environment.emplace_back("SHELL", shell.string());
    TerminalSession session(std::move(options));
    ASSERT_TRUE(open_editor(session));
    ASSERT_TRUE(paint_stroke(session));
    session.type("d");
    ASSERT_TRUE(session.wait_until([&] { return session.row_text(4) == "in the shell"; }))
        << session.screen_dump();
    session.close_terminal();
    ASSERT_TRUE(session.wait_for_exit());
    const auto files = rescue_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(holds_the_stroke(files[0]));
    EXPECT_FALSE(fs::exists(directory.path() / "GLYPHRA.TMP"));
}

// Whether a process has ended (a zombie nobody reaps has ended too).
bool gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto state = line.rfind(')');
    return state != std::string::npos && line.compare(state, 3, ") Z") == 0;
}

// bash with job control, running a job that has a process group of its own and the terminal.
TEST_F(Rescue, SigtermOrSighupDuringTheShellRescuesThePictureAndHangsUpTheShellAndItsJob) {
    const auto pids = directory.path() / "PIDS";
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        fs::remove_all(state());
        fs::remove(pids);
        SessionOptions options = glyphora_options(directory.path(), true);
        options.environment.emplace_back("XDG_STATE_HOME", state().string());
        options.environment.emplace_back("SHELL", "bash");
        TerminalSession session(std::move(options));
        ASSERT_TRUE(open_editor(session));
        ASSERT_TRUE(paint_stroke(session));
        session.type("d");
        ASSERT_TRUE(session.wait_until([&] { return !session.row_text(4).empty(); }))
            << "no prompt\n"
            << session.screen_dump();
        session.type("sh -c 'echo $PPID $$ > PIDS.new && mv PIDS.new PIDS && exec sleep 60'\r");
        pid_t shell = 0;
        pid_t job = 0;
        ASSERT_TRUE(watch_files(session, [&] {
            return static_cast<bool>(std::ifstream(pids) >> shell >> job);
        })) << session.screen_dump();
        session.send_signal(signal);
        ASSERT_TRUE(session.wait_for_exit()) << session.screen_dump();
        ASSERT_TRUE(WIFSIGNALED(*session.wait_status()));
        EXPECT_EQ(WTERMSIG(*session.wait_status()), signal);
        const auto files = rescue_files();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_TRUE(holds_the_stroke(files[0]));
        EXPECT_FALSE(fs::exists(directory.path() / "GLYPHRA.TMP")) << "the parked copy stays";
        EXPECT_NE(session.output().find("open it with: glyphora " + files[0].string()),
                  std::string::npos);
        const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
        while (!(gone(shell) && gone(job)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        EXPECT_TRUE(gone(shell)) << "the shell still runs";
        EXPECT_TRUE(gone(job)) << "its job still runs";
        if (!gone(job)) kill(job, SIGKILL);
        EXPECT_EQ(session.terminal_modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO})
            << "the terminal's settings are not back";
    }
}

TEST_F(Rescue, TheLastLineSaysWhereThePictureWentAndHowToOpenIt) {
    auto session = start();
    ASSERT_TRUE(open_editor(session));
    ASSERT_TRUE(paint_stroke(session));
    session.send_signal(SIGTERM);
    ASSERT_TRUE(session.wait_for_exit());
    const auto files = rescue_files();
    ASSERT_EQ(files.size(), 1u);
    const std::string output = session.output();
    EXPECT_NE(output.find("open it with: glyphora " + files[0].string()), std::string::npos)
        << session.screen_dump();

    // And so it opens: the title screen, then the rescued picture.
    SessionOptions options = glyphora_options(directory.path(), true);
    options.arguments = {files[0].string()};
    TerminalSession reopened(options);
    ASSERT_TRUE(open_editor(reopened)) << reopened.screen_dump();
    EXPECT_TRUE(reopened.wait_until([&] {
        return reopened.glyph(10, 10) == U'█' && reopened.glyph(10, 12) == U'█';
    })) << reopened.screen_dump();
}

TEST_F(Rescue, NothingIsWrittenWhenNothingChanged) {
    auto session = start();
    ASSERT_TRUE(open_editor(session));
    session.send_signal(SIGTERM);
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_TRUE(rescue_files().empty());
}

TEST_F(Rescue, AnAutosaveAfterAPauseSurvivesSigkillAndAConfirmedQuitRemovesIt) {
    {
        auto session = start();
        ASSERT_TRUE(open_editor(session));
        ASSERT_TRUE(paint_stroke(session));
        ASSERT_TRUE(wait_for_rescue_files(session, 1)) << "no autosave a second after the stroke";
        session.send_signal(SIGKILL);
        ASSERT_TRUE(session.wait_for_exit());
        ASSERT_EQ(rescue_files().size(), 1u);
        EXPECT_TRUE(holds_the_stroke(rescue_files()[0]));
    }
    auto session = start();
    ASSERT_TRUE(session.wait_until([&] { return shows_title_screen(session); }));
    EXPECT_NE(session.output().find("a rescued picture is in"), std::string::npos)
        << "the earlier run's file is named at the start";
    session.type("\r");
    ASSERT_TRUE(session.wait_until([&] { return shows_editor(session); }));
    ASSERT_TRUE(paint_stroke(session));
    ASSERT_TRUE(wait_for_rescue_files(session, 2));
    session.type("q");
    session.pump(std::chrono::milliseconds{100});
    session.type("y");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(rescue_files().size(), 1u) << "this run's file is gone, the earlier one stays";
}

}  // namespace
}  // namespace glyphora::e2e
