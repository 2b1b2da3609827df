// File names that carry terminal controls reach the terminal only as escapes: the command
// line's messages and info, `glyphora FILE`, and the rescue lines at the start and the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/glyphora_screen.h"
#include "e2e/terminal_session.h"
#include "support/temporary_directory.h"

extern char** environ;

namespace glyphora::e2e {
namespace {

namespace fs = std::filesystem;

// A clipboard write (OSC 52), a window title and a screen clear, and how they are shown.
constexpr std::string_view kHostile = "\x1b]52;c;UFdORUQ=\a\x1b]0;PWNED\a\x1b[2J";
constexpr std::string_view kShown = R"(\e]52;c;UFdORUQ=\a\e]0;PWNED\a\e[2J)";

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

// A text file of 201 lines, taller than the editor's page, with a character code page 437 has
// no glyph for (a euro sign): reading it warns, naming it.
void write_tall_text(const fs::path& file) {
    std::ofstream(file, std::ios::binary) << std::string(200, '\n') << "x\xE2\x82\xAC\n";
}

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with exactly these arguments (no shell between) in `directory`, standard
// input empty, no terminal.
Finished run_in(const fs::path& directory, const std::vector<std::string>& arguments) {
    const fs::path out = directory / "stdout.txt";
    const fs::path err = directory / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    std::vector<char*> argv{const_cast<char*>(GLYPHORA_BINARY)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, GLYPHORA_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Finished finished;
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        finished.status = WEXITSTATUS(status);
    finished.out = read_text(out);
    finished.err = read_text(err);
    fs::remove(out);
    fs::remove(err);
    return finished;
}

TEST(QuotedNames, TheCommandLineShowsControlsInNamesAsEscapes) {
    testing::TemporaryDirectory directory;
    const std::string hostile(kHostile);
    const std::string shown(kShown);
    const std::string tall = hostile + ".txt";
    const std::string missing = hostile + "gone.ans";
    write_tall_text(directory.path() / tall);
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string shown;  // a line the name is in
    } cases[] = {
        {{"info", tall}, 0, shown + ".txt: text, UTF-8 or code page 437, 2 x 201"},
        {{"info", missing}, 1, shown + "gone.ans: No such file or directory"},
        {{"convert", tall, hostile + ".ban"}, 0, shown + ".txt: cut"},
        {{"convert", tall, tall}, 1, shown + ".txt: Is the input file"},
        {{"convert", tall, hostile + ".gif"}, 2, shown + ".gif: unknown format"},
        {{"convert", missing, "out.ans"}, 1, shown + "gone.ans: No such file"},
        {{"show", tall}, 0, shown + ".txt: 1 characters without"},
        {{"show", missing}, 1, shown + "gone.ans: No such file"},
        {{tall}, 1, shown + ".txt: cut to 80 x 150"},
        {{missing}, 1, shown + "gone.ans: No such file"},
        {{tall, "x"}, 2, "unknown command '" + shown + ".txt'"},
        {{"info", "--from", hostile}, 2, "unknown format '" + shown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const Finished finished = run_in(directory.path(), c.arguments);
        EXPECT_EQ(finished.status, c.status) << finished.err;
        EXPECT_EQ(finished.err.find('\x1b'), std::string::npos) << finished.err;
        EXPECT_EQ(finished.out.find(kHostile), std::string::npos);
        if (c.arguments.front() != "show") {
            EXPECT_EQ(finished.out.find('\x1b'), std::string::npos) << finished.out;
        }
        EXPECT_NE((finished.out + finished.err).find(c.shown), std::string::npos)
            << finished.out << finished.err;
    }
    EXPECT_EQ(read_text(directory.path() / tall), std::string(200, '\n') + "x\xE2\x82\xAC\n");
}

// The picture opened from such a name, rescued from such a directory by a crash and by a
// signal, and named again at the next start: every line on the terminal shows the escapes.
TEST(QuotedNames, TheEditorsLinesOnTheTerminalShowControlsInNamesAsEscapes) {
    testing::TemporaryDirectory directory;
    const std::string tall = std::string(kHostile) + ".txt";
    write_tall_text(directory.path() / tall);
    const fs::path state = directory.path() / (std::string(kHostile) + "state");
    const std::string shown_rescues =
        (directory.path() / (std::string(kShown) + "state") / "glyphora").string();
    const auto start = [&](const fs::path& program, std::vector<std::string> arguments) {
        SessionOptions options = glyphora_options(directory.path());
        options.program = program;
        options.arguments = std::move(arguments);
        options.environment.emplace_back("XDG_STATE_HOME", state.string());
        return TerminalSession(options);
    };
    const auto paint = [](TerminalSession& session) {
        session.click(10, 10, terminal_button::kLeft);
        return session.wait_until([&] { return session.glyph(10, 10) == U'█'; });
    };
    {
        auto session = start(GLYPHORA_CRASHING_BINARY, {tall});
        ASSERT_TRUE(open_editor(session)) << session.screen_dump();
        ASSERT_TRUE(paint(session)) << session.screen_dump();
        session.send_signal(SIGUSR1);
        ASSERT_TRUE(session.wait_for_exit());
        EXPECT_EQ(session.output().find(kHostile), std::string::npos);
        EXPECT_NE(session.output().find("glyphora: " + std::string(kShown) + ".txt: cut to"),
                  std::string::npos);
        EXPECT_NE(session.output().find("rescued to " + shown_rescues + "/RESCUE-"),
                  std::string::npos)
            << "the crash handler's line";
    }
    auto session = start(GLYPHORA_BINARY, {});
    ASSERT_TRUE(open_editor(session)) << session.screen_dump();
    ASSERT_TRUE(paint(session)) << session.screen_dump();
    session.send_signal(SIGTERM);
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.output().find(kHostile), std::string::npos);
    EXPECT_NE(session.output().find("is in " + shown_rescues + "; the newest opens with"),
              std::string::npos);
    EXPECT_NE(session.output().find("rescued to " + shown_rescues + "/RESCUE-"), std::string::npos)
        << "the line at the end";
}

}  // namespace
}  // namespace glyphora::e2e
