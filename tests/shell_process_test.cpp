/*
 * Runs small shell scripts as child processes and checks what the child sees, which signals the
 * waiting side hears and whether signal handling is restored. The fixture's relay is in place
 * before a process starts; constructing a process changes the handling of SIGINT, `wait` reports
 * signals through a callback, and the old handling must be back once the process object is gone.
 */
#include "platform/terminal/shell_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/failure.h"
#include "platform/terminal/signal_relay.h"
#include "support/temporary_directory.h"

namespace glyphora {
namespace {

class ShellProcessTest : public ::testing::Test {
  protected:
    std::string script(const std::string& body) const {
        const auto path = directory.path() / "shell";
        // The stream is a temporary, so the script is closed at the end of this statement. Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }
    std::filesystem::path report() const { return directory.path() / "report"; }

    testing::TemporaryDirectory directory;
    SignalRelay relay;  // as the editor has it while the shell runs
};

void (*handler_of(int signal))(int) {
    struct sigaction action {};
    // With no new action given, the call just reports the current one and changes nothing.
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

TEST_F(ShellProcessTest, RunsTheShellToItsEndWithDefaultSignals) {
    // The shell sees SIGINT at its default even though the editor ignores it meanwhile; it
    // stops itself once and is continued.
    const auto shell = script("grep SigIgn /proc/self/status > '" + report().string() +
                              "'\nkill -STOP $$\necho continued >> '" + report().string() + "'\n");
    const auto relayed = handler_of(SIGINT);
    const auto child_before = handler_of(SIGCHLD);
    std::vector<int> signalled;
    {
        // The inner scope destroys the process before the handlers are compared below.
        ShellProcess process(shell, STDIN_FILENO);
        EXPECT_EQ(handler_of(SIGINT), SIG_IGN);
        process.wait(relay, [&](int signal) { signalled.push_back(signal); });
    }
    std::ifstream lines(report());
    std::string name;
    unsigned long long ignored = 0;
    std::string continued;
    lines >> name >> std::hex >> ignored >> continued;
    EXPECT_EQ(name, "SigIgn:");
    // SigIgn is a hexadecimal mask in which signal n has bit n - 1, so an ignored SIGINT, number
    // 2, would show as 0x2.
    EXPECT_EQ(ignored & (1ULL << (SIGINT - 1) | 1ULL << (SIGTSTP - 1) | 1ULL << (SIGPIPE - 1)), 0u);
    EXPECT_EQ(continued, "continued");
    EXPECT_TRUE(signalled.empty()) << "the shell's stop and end are no signals for the editor";
    EXPECT_EQ(handler_of(SIGINT), relayed) << "the editor's handling is back";
    EXPECT_EQ(handler_of(SIGCHLD), child_before);
}

// SIGTERM comes while the shell waits; whoever hears it hangs the shell up, which ends it.
TEST_F(ShellProcessTest, ASignalMeanwhileIsHeardAndAHangUpEndsTheShell) {
    std::vector<int> signalled;
    // The script signals its parent, which is this test. With `exec`, sleep takes over the shell's
    // own process, so no separate child is left sleeping after the hang-up.
    ShellProcess process(script("kill -TERM $PPID\nexec sleep 60\n"), STDIN_FILENO);
    process.wait(relay, [&](int signal) {
        signalled.push_back(signal);
        process.hang_up();
    });
    EXPECT_EQ(signalled, std::vector<int>{SIGTERM});
}

TEST_F(ShellProcessTest, AShellThatCannotStartFailsWithCodeFive) {
    const auto not_executable = directory.path() / "plain";
    std::ofstream(not_executable) << "echo\n";
    for (const std::string& shell :
         {(directory.path() / "missing").string(), not_executable.string(), std::string("")}) {
        try {
            // The constructor itself throws, so no destructor runs for the object; signal handling
            // must already be restored when the failure arrives.
            ShellProcess process(shell, STDIN_FILENO);
            ADD_FAILURE() << "started " << shell;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), failure_code::kIllegalFunctionCall) << shell;
        }
        EXPECT_NE(handler_of(SIGINT), SIG_IGN) << "the editor's handling is back";
    }
}

}  // namespace
}  // namespace glyphora
