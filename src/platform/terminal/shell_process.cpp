#include "platform/terminal/shell_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/failure.h"

namespace glyphora {

namespace {

// What the terminal sends to its foreground group belongs to the shell while it runs.
constexpr std::array kIgnoredWhileWaiting{SIGINT, SIGQUIT, SIGTSTP, SIGTTOU};
// Everything the shell must start with at its default, whatever the editor set.
constexpr std::array kDefaultInShell{SIGINT,  SIGQUIT,  SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE,
                                     SIGCHLD, SIGWINCH, SIGHUP,  SIGTERM, SIGCONT};

int failure_for(int error) {
    return error == ENOMEM ? failure_code::kOutOfMemory : failure_code::kIllegalFunctionCall;
}

class IgnoredSignals {
  public:
    IgnoredSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (std::size_t i = 0; i < kIgnoredWhileWaiting.size(); ++i) {
            sigaction(kIgnoredWhileWaiting[i], &ignore, &previous_[i]);
        }
    }
    ~IgnoredSignals() {
        for (std::size_t i = 0; i < kIgnoredWhileWaiting.size(); ++i) {
            sigaction(kIgnoredWhileWaiting[i], &previous_[i], nullptr);
        }
    }
    IgnoredSignals(const IgnoredSignals&) = delete;
    IgnoredSignals& operator=(const IgnoredSignals&) = delete;

  private:
    std::array<struct sigaction, kIgnoredWhileWaiting.size()> previous_{};
};

[[noreturn]] void exec_in_child(const char* shell, char* const argv[], int error_fd) {
    for (int signal : kDefaultInShell) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvp(shell, argv);
    const int error = errno;
    if (write(error_fd, &error, sizeof error) < 0) {
        // the parent then sees no start error; the exit status still tells
    }
    _exit(127);
}

// Reads the child's exec error; 0 once exec closed the pipe.
int exec_error(int error_fd) {
    int error = 0;
    ssize_t count = 0;
    do count = read(error_fd, &error, sizeof error);
    while (count < 0 && errno == EINTR);
    return count == sizeof error ? error : 0;
}

void wait_for(pid_t child) {
    for (;;) {
        int status = 0;
        const pid_t result = waitpid(child, &status, WUNTRACED);
        if (result < 0 && errno == EINTR) continue;
        if (result < 0) return;
        if (WIFSTOPPED(status)) {
            kill(child, SIGCONT);  // nobody else could continue it
            continue;
        }
        return;
    }
}

// A shell with job control may have left its own group in the foreground.
void take_terminal_back(int terminal_fd) {
    const pid_t foreground = tcgetpgrp(terminal_fd);
    if (foreground >= 0 && foreground != getpgrp()) tcsetpgrp(terminal_fd, getpgrp());
}

}  // namespace

std::string user_shell() {
    const char* shell = std::getenv("SHELL");
    return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

void run_interactive_shell(const std::string& shell, int terminal_fd) {
    std::vector<char> name(shell.begin(), shell.end());
    name.push_back('\0');
    char* const argv[] = {name.data(), nullptr};
    int error_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) != 0) throw Failure(failure_for(errno));

    const IgnoredSignals ignored;
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(error_pipe[0]);
        close(error_pipe[1]);
        throw Failure(failure_for(error));
    }
    if (child == 0) {
        close(error_pipe[0]);
        exec_in_child(name.data(), argv, error_pipe[1]);
    }
    close(error_pipe[1]);
    const int error = exec_error(error_pipe[0]);
    close(error_pipe[0]);
    wait_for(child);
    take_terminal_back(terminal_fd);
    if (error != 0) throw Failure(failure_for(error));
}

}  // namespace glyphora
