#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace glyphora {

class SignalRelay;

// The user's command interpreter: $SHELL, else /bin/sh.
std::string user_shell();

// The user's shell running on the terminal `terminal_fd`, started with no arguments. While it
// lives the editor ignores the terminal's interrupt, quit and stop keys (as system() does), and
// hears of the shell's end through SIGCHLD on the signal relay.
class ShellProcess {
  public:
    // Throws Failure 5 when the shell cannot be started, 7 when memory is short.
    ShellProcess(const std::string& shell, int terminal_fd);
    ~ShellProcess();  // the terminal back in the editor's process group; signals as before
    ShellProcess(const ShellProcess&) = delete;
    ShellProcess& operator=(const ShellProcess&) = delete;

    // Waits for the shell to end, continuing it when it stops (nobody else could). Every other
    // signal the relay takes meanwhile goes to `signalled`, which may end the program.
    void wait(SignalRelay& relay, const std::function<void(int signal)>& signalled);

    // Ends it early: SIGHUP, then SIGCONT, to the shell, its process group and the terminal's
    // foreground group (a job the shell runs), none of them the editor's own; the terminal's
    // foreground group and settings back as they were when the shell started.
    void hang_up();

  private:
    // The editor's dispositions while the shell runs, and the ones they replaced.
    class Dispositions {
      public:
        Dispositions();
        ~Dispositions();
        Dispositions(const Dispositions&) = delete;
        Dispositions& operator=(const Dispositions&) = delete;

      private:
        static constexpr std::array kIgnored{SIGINT, SIGQUIT, SIGTSTP, SIGTTOU};
        std::array<struct sigaction, kIgnored.size()> ignored_before_{};
        struct sigaction child_before_ {};
    };

    bool ended();  // reaps it once it has ended; continues it when stopped

    const Dispositions dispositions_;
    int terminal_fd_;
    std::optional<termios> settings_;  // the terminal's when the shell started
    pid_t child_ = -1;
};

}  // namespace glyphora
