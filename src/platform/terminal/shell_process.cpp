/*
 * Runs a shell as a child on the program's terminal and takes the terminal back afterwards. The
 * constructor forks and learns through a pipe whether exec failed, which it throws as a Failure.
 * wait then sleeps on the signal relay between calls of ended, which reaps the child; hang_up
 * instead signals the shell and its jobs and restores the saved terminal settings. Dispositions
 * changes the program's signal handling for as long as it lives, and the child resets its own
 * before exec.
 */
#include "platform/terminal/shell_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/failure.h"
#include "platform/terminal/signal_relay.h"

namespace glyphora {

namespace {

// Everything the shell must start with at its default, whatever the editor set.
constexpr std::array kDefaultInShell{SIGINT,  SIGQUIT,  SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE,
                                     SIGCHLD, SIGWINCH, SIGHUP,  SIGTERM, SIGCONT};

int failure_for(int error) {
    return error == ENOMEM ? failure_code::kOutOfMemory : failure_code::kIllegalFunctionCall;
}

[[noreturn]] void exec_in_child(const char* shell, char* const argv[], int error_fd) {
    // Ignored signals and the signal mask both survive exec, so without these resets the shell and
    // its programs could start deaf to Ctrl-C.
    for (int signal : kDefaultInShell) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvp(shell, argv);
    const int error = errno;
    if (write(error_fd, &error, sizeof error) < 0) {
        // the parent then sees no start error; the exit status still tells
    }
    // _exit skips the exit handlers and buffered output copied from the parent, which would
    // otherwise run or appear twice.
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

void reap(pid_t child) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// A shell with job control may have left its own group in the foreground.
void take_terminal_back(int terminal_fd) {
    // tcsetpgrp called from a background group raises SIGTTOU, which stops the caller unless it
    // ignores or blocks that signal.
    const pid_t foreground = tcgetpgrp(terminal_fd);
    if (foreground >= 0 && foreground != getpgrp()) tcsetpgrp(terminal_fd, getpgrp());
}

}  // namespace

std::string user_shell() {
    const char* shell = std::getenv("SHELL");
    return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

ShellProcess::Dispositions::Dispositions() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < kIgnored.size(); ++i) {
        sigaction(kIgnored[i], &ignore, &ignored_before_[i]);
    }
    // The old SIGCHLD action has to be read before catch_signal replaces it, or the destructor
    // could not restore it.
    sigaction(SIGCHLD, nullptr, &child_before_);
    SignalRelay::catch_signal(SIGCHLD);
}

ShellProcess::Dispositions::~Dispositions() {
    sigaction(SIGCHLD, &child_before_, nullptr);
    for (std::size_t i = 0; i < kIgnored.size(); ++i) {
        sigaction(kIgnored[i], &ignored_before_[i], nullptr);
    }
}

ShellProcess::ShellProcess(const std::string& shell, int terminal_fd) : terminal_fd_(terminal_fd) {
    // execvp wants writable argument strings; copying before the fork leaves the child nothing to
    // allocate.
    std::vector<char> name(shell.begin(), shell.end());
    name.push_back('\0');
    char* const argv[] = {name.data(), nullptr};
    if (termios settings{}; tcgetattr(terminal_fd, &settings) == 0) settings_ = settings;
    int error_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) != 0) throw Failure(failure_for(errno));

    child_ = fork();
    if (child_ < 0) {
        const int error = errno;
        close(error_pipe[0]);
        close(error_pipe[1]);
        throw Failure(failure_for(error));
    }
    if (child_ == 0) {
        close(error_pipe[0]);
        exec_in_child(name.data(), argv, error_pipe[1]);
    }
    // While the parent held its own write end open, the read would never meet end of file, and a
    // successful exec would block it forever.
    close(error_pipe[1]);
    const int error = exec_error(error_pipe[0]);
    close(error_pipe[0]);
    if (error != 0) {
        reap(child_);
        throw Failure(failure_for(error));
    }
}

ShellProcess::~ShellProcess() {
    take_terminal_back(terminal_fd_);
}

bool ShellProcess::ended() {
    for (;;) {
        int status = 0;
        // WUNTRACED also reports a shell that has stopped itself; it is continued below, as the
        // program would otherwise wait on it indefinitely.
        const pid_t result = waitpid(child_, &status, WNOHANG | WUNTRACED);
        if (result < 0 && errno == EINTR) continue;
        if (result < 0) return true;  // no such child: nothing to wait for
        if (result == 0) return false;
        if (!WIFSTOPPED(status)) return true;
        kill(child_, SIGCONT);
    }
}

void ShellProcess::wait(SignalRelay& relay, const std::function<void(int signal)>& signalled) {
    while (!ended()) {
        // A child that ends after the check above has already written its SIGCHLD to the relay, so
        // poll returns at once.
        pollfd woken{relay.fd(), POLLIN, 0};
        poll(&woken, 1, -1);  // SIGCHLD, or another signal, writes to the relay
        for (int signal : relay.take()) {
            if (signal != SIGCHLD) signalled(signal);
        }
    }
}

void ShellProcess::hang_up() {
    const pid_t own = getpgrp();
    const pid_t group = getpgid(child_);
    const pid_t foreground = tcgetpgrp(terminal_fd_);
    // SIGCONT follows so that stopped processes wake and act on the hangup. The foreground group
    // may be a job apart from the shell's group; the program's own group is left out so that it
    // does not signal itself.
    for (int signal : {SIGHUP, SIGCONT}) {
        kill(child_, signal);
        if (group > 0 && group != own) killpg(group, signal);
        if (foreground > 0 && foreground != own && foreground != group) killpg(foreground, signal);
    }
    // The foreground comes first, because tcsetattr from a background group raises SIGTTOU as
    // well.
    take_terminal_back(terminal_fd_);
    if (settings_) tcsetattr(terminal_fd_, TCSANOW, &*settings_);
}

}  // namespace glyphora
