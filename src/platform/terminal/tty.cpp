/*
 * Switches the terminal between its saved line settings and raw mode, and sends output through a
 * backlog that write() fills and flush() empties. saved_ is the switch: enter() fills it, leave()
 * clears it, and without it reapply(), leave() and the palette calls send nothing. Whenever the
 * bytes that undo the modes change, the emergency restore is armed with the new ones before the
 * terminal gets the change.
 */
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/terminal/palette_sequences.h"
#include "platform/terminal/signal_relay.h"
#include "platform/terminal/terminal_modes.h"

namespace glyphora {

namespace {

// A description of the terminal of our own, so that O_NONBLOCK does not reach the shell that
// shares standard output; the shared one when the output is no terminal.
int open_writer(int output_fd) {
    if (isatty(output_fd) != 1) return output_fd;
    const char* name = ttyname(output_fd);
    const int fd =
        name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    // When the name or the open fails, the shared descriptor comes back; the destructor then finds
    // both equal and closes nothing.
    return fd >= 0 ? fd : output_fd;
}

}  // namespace

Tty::Tty(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd), writer_fd_(open_writer(output_fd)) {
    termios modes{};
    if (tcgetattr(input_fd_, &modes) == 0) erase_byte_ = modes.c_cc[VERASE];
}

Tty::~Tty() {
    leave();
    // The writer must still be open here; what the terminal refuses even now is lost with the
    // object.
    flush();
    if (writer_fd_ != output_fd_) ::close(writer_fd_);
}

void Tty::enter() {
    termios modes{};
    if (tcgetattr(input_fd_, &modes) != 0) return;
    saved_ = modes;
    erase_byte_ = modes.c_cc[VERASE];
    arm_emergency_restore(writer_fd_, modes, leave_bytes());
    set_raw();
    write(enter_bytes());
}

void Tty::reapply() {
    if (!saved_) return;
    set_raw();
    write(enter_bytes());
}

void Tty::use_display_palette(std::string restore) {
    // A second call is ignored, its `restore` included, until give_palette_back() clears the flag.
    if (display_palette_) return;
    display_palette_ = true;
    palette_restore_ = std::move(restore);
    // Before enter() the flag is enough: enter_bytes() adds the palette later.
    if (!saved_) return;
    arm_emergency_restore(writer_fd_, *saved_, leave_bytes());
    write(palette_setting());
}

void Tty::give_palette_back() {
    if (!display_palette_) return;
    // Cleared before arming, so that leave_bytes() no longer carries the palette restore.
    display_palette_ = false;
    if (!saved_) return;
    arm_emergency_restore(writer_fd_, *saved_, leave_bytes());
    write(palette_restore_);
}

std::string Tty::enter_bytes() const {
    std::string bytes(kEnterModes);
    if (display_palette_) bytes += palette_setting();
    return bytes;
}

std::string Tty::leave_bytes() const {
    std::string bytes = display_palette_ ? palette_restore_ : std::string();
    bytes += kLeaveModes;
    return bytes;
}

void Tty::leave() {
    if (!saved_) return;
    write(leave_bytes());
    // Not TCSAFLUSH: that waits for the output to drain, which a stalled terminal never does.
    discard_input();
    tcsetattr(input_fd_, TCSANOW, &*saved_);
    saved_.reset();
    disarm_emergency_restore();
}

void Tty::discard_input() const {
    tcflush(input_fd_, TCIFLUSH);
}

void Tty::set_raw() const {
    termios raw = *saved_;
    cfmakeraw(&raw);
    // With both at 0 a read returns at once, with no bytes when nothing was typed.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(input_fd_, TCSANOW, &raw);  // keeps what was typed ahead
}

TerminalSize Tty::size() const {
    winsize window{};
    if (ioctl(output_fd_, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0) {
        return {};
    }
    return {window.ws_col, window.ws_row};
}

void Tty::write(std::string_view bytes) {
    if (gone_) return;
    backlog_.append(bytes);
    flush();
}

bool Tty::flush() {
    std::size_t sent = 0;
    while (sent < backlog_.size() && !gone_) {
        const ssize_t written = ::write(writer_fd_, backlog_.data() + sent, backlog_.size() - sent);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The terminal is full: of 10 bytes with 6 taken, sent is 6 and the last 4 stay for
            // the next call.
            break;
        } else {
            gone_ = true;
        }
    }
    if (gone_) {
        backlog_.clear();
    } else {
        backlog_.erase(0, sent);
    }
    // Also true after a failed write, since the backlog was dropped; that ends the loop in
    // drain().
    return backlog_.empty();
}

bool Tty::drain(int interrupt_fd) {
    while (!flush()) {
        pollfd fds[] = {{writer_fd_, POLLOUT, 0}, {interrupt_fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return flush();
        // Checked before the next flush(), so an interrupt wins even when the terminal is ready
        // too.
        if (fds[1].revents != 0) return false;
    }
    return true;
}

}  // namespace glyphora
