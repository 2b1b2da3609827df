#include "platform/terminal/shell_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "core/failure.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

TEST(ShellProcess, RunsTheShellToItsEndWithDefaultSignals) {
    testing::TemporaryDirectory directory;
    const auto script = directory.path() / "shell";
    const auto report = directory.path() / "report";
    // The shell sees SIGINT at its default even though the editor ignores it meanwhile.
    std::ofstream(script) << "#!/bin/sh\ngrep SigIgn /proc/self/status > '" << report.string()
                          << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::signal(SIGPIPE, SIG_IGN);

    run_interactive_shell(script.string(), STDIN_FILENO);

    std::ifstream lines(report);
    std::string name;
    unsigned long long ignored = 0;
    lines >> name >> std::hex >> ignored;
    EXPECT_EQ(name, "SigIgn:");
    EXPECT_EQ(ignored & (1ULL << (SIGINT - 1) | 1ULL << (SIGTSTP - 1) | 1ULL << (SIGPIPE - 1)), 0u);
    EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);  // the editor's handling is back
    std::signal(SIGPIPE, SIG_DFL);
}

TEST(ShellProcess, AShellThatCannotStartFailsWithCodeFive) {
    testing::TemporaryDirectory directory;
    const auto not_executable = directory.path() / "plain";
    std::ofstream(not_executable) << "echo\n";
    for (const std::string& shell :
         {(directory.path() / "missing").string(), not_executable.string(), std::string("")}) {
        try {
            run_interactive_shell(shell, STDIN_FILENO);
            ADD_FAILURE() << "started " << shell;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), failure_code::kIllegalFunctionCall) << shell;
        }
    }
}

}  // namespace
}  // namespace glyphora
