#include "platform/terminal/tty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal/palette_sequences.h"
#include "platform/terminal/signal_relay.h"
#include "platform/terminal/terminal_modes.h"

namespace glyphora {

Tty::Tty(int input_fd, int output_fd) : input_fd_(input_fd), output_fd_(output_fd) {
    termios modes{};
    if (tcgetattr(input_fd_, &modes) == 0) erase_byte_ = modes.c_cc[VERASE];
}

Tty::~Tty() {
    leave();
}

void Tty::enter() {
    termios modes{};
    if (tcgetattr(input_fd_, &modes) != 0) return;
    saved_ = modes;
    erase_byte_ = modes.c_cc[VERASE];
    arm_emergency_restore(output_fd_, modes, leave_bytes());
    set_raw();
    write_all(enter_bytes());
}

void Tty::reapply() {
    if (!saved_) return;
    set_raw();
    write_all(enter_bytes());
}

void Tty::use_display_palette() {
    if (display_palette_) return;
    display_palette_ = true;
    if (!saved_) return;
    arm_emergency_restore(output_fd_, *saved_, leave_bytes());
    write_all(palette_setting());
}

std::string Tty::enter_bytes() const {
    std::string bytes(kEnterModes);
    if (display_palette_) bytes += palette_setting();
    return bytes;
}

std::string Tty::leave_bytes() const {
    std::string bytes = display_palette_ ? std::string(kPaletteRestore) : std::string();
    bytes += kLeaveModes;
    return bytes;
}

void Tty::leave() {
    if (!saved_) return;
    write_all(leave_bytes());
    tcsetattr(input_fd_, TCSAFLUSH, &*saved_);
    saved_.reset();
    disarm_emergency_restore();
}

void Tty::hang_up() {
    gone_ = true;
    leave();
}

void Tty::set_raw() const {
    termios raw = *saved_;
    cfmakeraw(&raw);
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

void Tty::write_all(std::string_view bytes) {
    while (!bytes.empty() && !gone_) {
        const ssize_t written = write(output_fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            pollfd ready{output_fd_, POLLOUT, 0};
            poll(&ready, 1, -1);
        } else {
            gone_ = true;
        }
    }
}

}  // namespace glyphora
