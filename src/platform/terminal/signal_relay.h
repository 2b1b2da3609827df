#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>
#include <utility>
#include <vector>

namespace glyphora {

class Rescue;

// Turns the signals that concern the terminal (SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGTSTP,
// SIGCONT, SIGWINCH) into bytes on a pipe that the input loop polls; their handlers do nothing
// else. SIGPIPE is ignored. Only one relay exists at a time.
class SignalRelay {
  public:
    SignalRelay();
    ~SignalRelay();  // the previous dispositions come back
    SignalRelay(const SignalRelay&) = delete;
    SignalRelay& operator=(const SignalRelay&) = delete;

    // Readable while signals are waiting to be taken.
    int fd() const { return read_fd_; }

    // The signals caught since the last call, in the order they came.
    std::vector<int> take();

    // Catches `signal` again after it was set to something else.
    static void catch_signal(int signal);

  private:
    int read_fd_ = -1;
    int write_fd_ = -1;
    std::vector<std::pair<int, struct sigaction>> previous_;
};

// Ends the process by `signal` with its default action (death, or a stop from which this
// returns), as if it had never been caught.
void raise_default(int signal);

// After a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) the terminal on `fd` gets
// `leave_bytes` (its modes left; cut at 1024 bytes) and `modes` set back, once, before the
// signal's default action.
void arm_emergency_restore(int fd, const termios& modes, std::string_view leave_bytes);
void disarm_emergency_restore();

// After a crash the rescue (when there is one) first writes its file, under the next free name
// when another copy took this one meanwhile, and its last line goes to standard error, with
// async-signal-safe calls only.
void arm_crash_rescue(Rescue* rescue);
void disarm_crash_rescue();

}  // namespace glyphora
