/*
 * Turns signals into bytes on a pipe that an input loop can poll, and puts the terminal back when
 * the process crashes. The constructor opens the pipe and publishes its write end before it
 * installs any handler; the destructor goes the other way round, and take() empties the pipe. The
 * crash handler works from one global record, filled beforehand by the arm functions, because it
 * can be given no arguments of its own.
 */
#include "platform/terminal/signal_relay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <system_error>

#include "core/rescue.h"

namespace glyphora {

namespace {

constexpr std::array kRelayedSignals{SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
// The position in this list is also the position in emergency.previous, so the two must stay in
// step.
constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A signal handler can reach only what is global, so the relay pipe's write end and the
// terminal to put back after a crash live here; nothing else in the program does.
std::atomic<int> relay_write_fd{-1};

// The atomics decide whether the handler may use the rest: the plain fields are written only while
// armed is false.
struct EmergencyRestore {
    std::atomic<Rescue*> rescue{nullptr};
    std::atomic<bool> armed{false};
    int fd = -1;
    termios modes{};
    std::array<char, 1024> leave{};
    std::size_t leave_size = 0;
    std::array<struct sigaction, kCrashSignals.size()> previous{};  // chained to after a crash
};
EmergencyRestore emergency;

void relay(int signal) {
    // The handler may interrupt code that is about to read errno, so a failed write here must not
    // change it.
    const int saved_errno = errno;
    const int fd = relay_write_fd.load();
    const auto byte = static_cast<unsigned char>(signal);
    if (fd >= 0 && write(fd, &byte, 1) < 0) {
        // a full pipe already holds enough wake-ups
    }
    errno = saved_errno;
}

// The order matters: the rescue is written first, then the terminal leaves its modes, and only
// then is the last line printed, so that the leave bytes cannot wipe it or switch it away.
void restore_after_crash(int signal, siginfo_t* info, void*) {
    // Taking the pointer out makes this happen once: if the rescue itself crashes with another
    // signal, the second run finds null and goes on to the terminal.
    Rescue* rescue = emergency.rescue.exchange(nullptr);
    const std::string_view last_line = rescue != nullptr ? rescue->write_from_signal() : "";
    if (emergency.armed.exchange(false)) {
        if (write(emergency.fd, emergency.leave.data(), emergency.leave_size) < 0) {
            // nothing more can be done for the terminal
        }
        tcsetattr(emergency.fd, TCSAFLUSH, &emergency.modes);
    }
    if (!last_line.empty() && write(STDERR_FILENO, last_line.data(), last_line.size()) < 0) {
        // standard error is gone too
    }
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        if (kCrashSignals[i] == signal) sigaction(signal, &emergency.previous[i], nullptr);
    }
    // A fault repeats when the handler returns and then meets the previous handler; a signal
    // that was sent has to be sent again.
    if (info == nullptr || info->si_code <= 0) raise(signal);
}

void open_pipe(int& read_fd, int& write_fd) {
    int fds[2];
    // Non-blocking, so that a full pipe cannot stall the handler and take() can read until nothing
    // is left; close-on-exec keeps the pipe out of programs started from here.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "signal pipe");
    }
    read_fd = fds[0];
    write_fd = fds[1];
}

}  // namespace

SignalRelay::SignalRelay() {
    open_pipe(read_fd_, write_fd_);
    // Published before the first handler is installed, otherwise an early signal would find -1 and
    // be lost.
    relay_write_fd.store(write_fd_);
    for (int signal : kRelayedSignals) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        previous_.emplace_back(signal, previous);
        catch_signal(signal);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous_pipe {};
    // A write to a closed pipe now fails with EPIPE instead of ending the process.
    sigaction(SIGPIPE, &ignore, &previous_pipe);
    previous_.emplace_back(SIGPIPE, previous_pipe);

    struct sigaction crash {};
    crash.sa_sigaction = restore_after_crash;
    crash.sa_flags = SA_SIGINFO;
    sigemptyset(&crash.sa_mask);
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        sigaction(kCrashSignals[i], &crash, &emergency.previous[i]);
    }
}

SignalRelay::~SignalRelay() {
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
        sigaction(kCrashSignals[i], &emergency.previous[i], nullptr);
    }
    // The handlers go before the descriptor does, so that none can write to a number that was
    // closed and perhaps used again.
    for (const auto& [signal, previous] : previous_) sigaction(signal, &previous, nullptr);
    relay_write_fd.store(-1);
    close(read_fd_);
    close(write_fd_);
}

std::vector<int> SignalRelay::take() {
    std::vector<int> signals;
    unsigned char bytes[64];
    // Reads on until the pipe is empty: 70 waiting signals come as 64 and then 6, and the next
    // read fails with EAGAIN and ends the loop.
    for (;;) {
        const ssize_t count = read(read_fd_, bytes, sizeof bytes);
        if (count > 0) {
            signals.insert(signals.end(), bytes, bytes + count);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        return signals;
    }
}

// Does not record the disposition it replaces; only those the constructor saved come back in the
// destructor.
void SignalRelay::catch_signal(int signal) {
    struct sigaction action {};
    action.sa_handler = relay;
    // Interrupted reads and writes are restarted, but poll still returns EINTR, so a waiting loop
    // wakes up.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void raise_default(int signal) {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal, &default_action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // A blocked signal would only stay pending, and raise would return without its effect.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // After a stop this returns with the default action still set, which is why
    // TerminalHost::suspend calls catch_signal next.
    raise(signal);
}

void arm_emergency_restore(int fd, const termios& modes, std::string_view leave_bytes) {
    // Disarmed while the fields change, so that a crash halfway through does not use a mixture of
    // old and new.
    emergency.armed.store(false);
    emergency.fd = fd;
    emergency.modes = modes;
    emergency.leave_size = std::min(leave_bytes.size(), emergency.leave.size());
    std::copy_n(leave_bytes.begin(), emergency.leave_size, emergency.leave.begin());
    emergency.armed.store(true);
}

void disarm_emergency_restore() {
    emergency.armed.store(false);
}

void arm_crash_rescue(Rescue* rescue) {
    emergency.rescue.store(rescue);
}

void disarm_crash_rescue() {
    emergency.rescue.store(nullptr);
}

}  // namespace glyphora
