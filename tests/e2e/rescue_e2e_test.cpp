// What is left of the picture when the program ends unasked: the rescue file after a hangup, a
// terminating signal, a closed terminal and a crash; the autosave; a confirmed quit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/screen_image_codec.h"
#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "support/small_tmpfs.h"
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

    // The picture store a rescue file holds.
    static DisplayMemory loaded(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        DisplayMemory memory;
        EXPECT_TRUE(decode_screen_image(bytes, memory, kPictureStoreOffset)) << file;
        return memory;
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

// bash with job control, running a job that has a process group of its own and the terminal
// (started by its start-up file: what is typed at a prompt that has just appeared may be lost
// while bash sets the terminal up).
TEST_F(Rescue, SigtermOrSighupDuringTheShellRescuesThePictureAndHangsUpTheShellAndItsJob) {
    const auto pids = directory.path() / "PIDS";
    std::ofstream(directory.path() / ".bashrc")
        << "sh -c 'echo $PPID $$ > PIDS.new && mv PIDS.new PIDS && exec sleep 60'\n";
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
        pid_t shell = 0;
        pid_t job = 0;
        ASSERT_TRUE(watch_files(session, [&] {
            return static_cast<bool>(std::ifstream(pids) >> shell >> job);
        })) << session.screen_dump();
        EXPECT_NE(getpgid(job), getpgid(session.pid())) << "the job runs in the editor's group";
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

// Work that never pauses is saved all the same: a click every half second for 35 s, then
// SIGKILL, leaves a rescue file with at least the clicks of the first 25 s (written at 30 s).
TEST_F(Rescue, ContinuousWorkIsAutosavedWithoutAPause) {
    auto session = start();
    ASSERT_TRUE(open_editor(session));
    const auto started = std::chrono::steady_clock::now();
    int clicks = 0;
    while (std::chrono::steady_clock::now() - started < std::chrono::seconds(35)) {
        session.click(10, 1 + clicks, terminal_button::kLeft);
        ++clicks;
        session.pump(std::chrono::milliseconds{500});
    }
    session.send_signal(SIGKILL);
    ASSERT_TRUE(session.wait_for_exit());
    const auto files = rescue_files();
    ASSERT_EQ(files.size(), 1u) << "no autosave while the user kept working";
    const DisplayMemory memory = loaded(files[0]);
    for (int x = 0; x < 50; ++x) EXPECT_EQ(memory.read_char(x, 51), 219) << "column " << x + 1;
}

// Copies that crash together, before any autosave: every copy's picture is in a file of its own.
TEST_F(Rescue, CopiesCrashingTogetherEachLeaveTheirPicture) {
    constexpr int kCopies = 3;
    std::vector<std::unique_ptr<TerminalSession>> copies;
    for (int copy = 0; copy < kCopies; ++copy) {
        SessionOptions options = glyphora_options(directory.path(), true);
        options.program = GLYPHORA_CRASHING_BINARY;
        options.environment.emplace_back("XDG_STATE_HOME", state().string());
        copies.push_back(std::make_unique<TerminalSession>(options));
        ASSERT_TRUE(open_editor(*copies.back()));
    }
    for (int copy = 0; copy < kCopies; ++copy) {
        copies[copy]->click(10, 20 + copy, terminal_button::kLeft);
        ASSERT_TRUE(
            copies[copy]->wait_until([&] { return copies[copy]->glyph(10, 20 + copy) == U'█'; }));
    }
    for (auto& copy : copies) copy->send_signal(SIGUSR1);
    for (auto& copy : copies) ASSERT_TRUE(copy->wait_for_exit());
    const auto files = rescue_files();
    ASSERT_EQ(files.size(), static_cast<std::size_t>(kCopies));
    std::vector<int> painted;
    for (const auto& file : files) {
        const DisplayMemory memory = loaded(file);
        for (int copy = 0; copy < kCopies; ++copy) {
            if (memory.read_char(19 + copy, 51) == 219) painted.push_back(copy);
        }
    }
    std::sort(painted.begin(), painted.end());
    EXPECT_EQ(painted, (std::vector<int>{0, 1, 2})) << "each file holds one copy's click";
}

// Faults as they happen, on a small tmpfs (root only): a full rescue directory passes the
// picture on to the working directory; with every place read-only the last line says it could
// not be saved and where the newest earlier rescue is.
TEST_F(Rescue, APlaceThatTakesNothingPassesThePictureOnOrTheLastLineSaysSo) {
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "everything read-only" : "rescue directory full");
        glyphora::testing::SmallTmpfs tmpfs;
        if (!tmpfs.mounted()) {
            GTEST_SKIP() << tmpfs.why_not();
        }
        const auto rescues = tmpfs.path() / "state" / "glyphora";
        fs::create_directories(rescues);
        fs::permissions(rescues, fs::perms::owner_all);
        const auto earlier = rescues / "RESCUE-20261201-100000.BAN";
        std::ofstream(earlier) << "an earlier picture";
        const auto work = read_only ? tmpfs.path() / "work" : directory.path();
        fs::create_directories(work);
        fs::create_directories(tmpfs.path() / "tmp");
        ASSERT_TRUE(read_only ? tmpfs.make_read_only() : tmpfs.fill());
        SessionOptions options = glyphora_options(work, true);
        options.environment.emplace_back("XDG_STATE_HOME", (tmpfs.path() / "state").string());
        options.environment.emplace_back("TMPDIR", (tmpfs.path() / "tmp").string());
        TerminalSession session(options);
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        ASSERT_TRUE(paint_stroke(session));
        session.send_signal(SIGTERM);
        ASSERT_TRUE(session.wait_for_exit());
        const std::string output = session.output();
        if (read_only) {
            EXPECT_NE(output.find("could not be saved anywhere (tried " + rescues.string() + ", " +
                                  work.string() + " and " + (tmpfs.path() / "tmp").string() +
                                  "); the newest earlier rescue is " + earlier.string()),
                      std::string::npos)
                << output;
        } else {
            std::vector<fs::path> rescued;
            for (const auto& entry : fs::directory_iterator(work)) {
                if (entry.path().filename().string().starts_with("RESCUE-"))
                    rescued.push_back(entry);
            }
            ASSERT_EQ(rescued.size(), 1u);
            EXPECT_TRUE(holds_the_stroke(rescued[0]));
            EXPECT_NE(output.find("rescued to " + rescued[0].string()), std::string::npos);
        }
        EXPECT_EQ(rescue_files().size(), 0u);
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(rescues)) left.push_back(entry);
        EXPECT_EQ(left, std::vector<fs::path>{earlier}) << "no empty reservation";
    }
}

// A rescue directory that others may write to is not used, and the start says so.
TEST_F(Rescue, ARescueDirectoryOthersMayWriteToIsNotUsed) {
    fs::create_directories(rescue_directory());
    fs::permissions(rescue_directory(), fs::perms::all);
    auto session = start();
    ASSERT_TRUE(open_editor(session));
    ASSERT_TRUE(paint_stroke(session));
    session.send_signal(SIGTERM);
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_TRUE(rescue_files().empty());
    std::vector<fs::path> rescued;
    for (const auto& entry : fs::directory_iterator(directory.path())) {
        if (entry.path().filename().string().starts_with("RESCUE-")) rescued.push_back(entry);
    }
    ASSERT_EQ(rescued.size(), 1u);
    EXPECT_TRUE(holds_the_stroke(rescued[0]));
    EXPECT_NE(session.output().find("rescue files do not go to " + rescue_directory().string() +
                                    ": others may write to it"),
              std::string::npos);
}

// A temporary file an autosave killed before it took its name (where the file system has no
// unnamed files) becomes a rescue file, and the next start names it.
TEST_F(Rescue, AnAutosaveCutShortIsKeptAndNamedAtTheNextStart) {
    fs::create_directories(rescue_directory());
    fs::permissions(rescue_directory(), fs::perms::owner_all);
    DisplayMemory memory;
    for (int x = 9; x <= 11; ++x) memory.put_cell(x, 51, 219, 15);  // the stroke
    const auto image =
        encode_screen_image(memory, kColourSegment, kPictureStoreOffset, kPictureStoreBytes);
    const auto left = rescue_directory() / (".glyphora-" + std::to_string(1 << 23) + "-7.tmp");
    std::ofstream(left, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    auto session = start();
    ASSERT_TRUE(session.wait_until([&] { return shows_title_screen(session); }));
    const auto files = rescue_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(holds_the_stroke(files[0]));
    EXPECT_FALSE(fs::exists(left));
    EXPECT_NE(session.output().find("kept as " + files[0].string() + "; open it with: glyphora " +
                                    files[0].string()),
              std::string::npos)
        << session.output();
}

}  // namespace
}  // namespace glyphora::e2e
