/*
 * Runs a program on a pseudo-terminal and plays the terminal for it with libvterm, so that a test
 * can type, click and look at cells. What the program writes goes from read_available() through
 * feed() into the emulator, whose callbacks record modes and queue replies. Encoded keys and mouse
 * events join those replies in answers_, and send_answers() writes them to the program. No thread
 * reads in the background: the screen stands still until pump(), a wait or a blocked send() reads,
 * so a test has to wait before it looks. Rows and columns count from 1 here and from 0 in
 * libvterm.
 */
#include "e2e/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace glyphora::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so that 0.4 ms left becomes a poll of 1 ms and not a busy loop of zero-length polls.
// A deadline already passed gives 0, because poll takes a negative timeout as "wait for ever".
std::chrono::milliseconds remaining_until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds{0});
}

// Code points of a UTF-8 text; a malformed byte stands for itself.
std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        // A sequence that would run past the end of the text is taken byte by byte, which keeps
        // text[i + k] below in range.
        if (length == 1 || i + length > text.size()) {
            result.push_back(lead);
            ++i;
            continue;
        }
        // The shift leaves the payload bits of the lead byte. For E2 96 88 the length is 3 and the
        // mask 0x0F, so the value goes 0x2, 0x96, 0x2588, which is the full block.
        char32_t value = lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        result.push_back(value);
        i += length;
    }
    return result;
}

// `bytes` without the answers a terminal gives to questions: CSI ? ... c, CSI ? ... $y and
// DCS strings. Keys and mouse reports are none of these.
std::string without_answers(std::string_view bytes) {
    std::string kept;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.substr(at, 2) == "\x1bP") {
            const std::size_t end = bytes.find("\x1b\\", at);
            at = end == std::string_view::npos ? bytes.size() : end + 2;
            continue;
        }
        // The scan stops at the first byte from 0x40 to 0x7E, which ends a CSI sequence. With c or
        // y there the whole sequence is skipped; with another final byte, or none, it is kept from
        // its Escape on.
        if (bytes.substr(at, 3) == "\x1b[?") {
            std::size_t end = at + 3;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
            if (end < bytes.size() && (bytes[end] == 'c' || bytes[end] == 'y')) {
                at = end + 1;
                continue;
            }
        }
        kept.push_back(bytes[at++]);
    }
    return kept;
}

CellColour visible_colour(const VTermScreen* screen, VTermColor colour, bool foreground) {
    CellColour result;
    // The default flag and the index have to be read before the conversion below, which overwrites
    // this copy of the colour with plain RGB.
    result.is_default =
        foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
    if (VTERM_COLOR_IS_INDEXED(&colour)) result.index = colour.indexed.idx;
    vterm_screen_convert_color_to_rgb(screen, &colour);
    result.rgb = {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
    return result;
}

}  // namespace

// The reverse of code_points() for one character: U+2588 takes the three-byte branch and becomes
// E2 96 88.
std::string utf8(char32_t code_point) {
    std::string out;
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
    return out;
}

// The emulator is given `this` for its callbacks, so the object must stay at the address where it
// was constructed. Returning a fresh session from a function still works, since C++17 builds it in
// place.
TerminalSession::TerminalSession(SessionOptions options)
    : rows_(options.rows),
      columns_(options.columns),
      terminal_(vterm_new(options.rows, options.columns)),
      answers_queries_(options.answers_queries),
      reports_synchronized_output_(options.reports_synchronized_output) {
    if (!terminal_) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(terminal_.get(), 1);
    vterm_output_set_callback(terminal_.get(), &TerminalSession::on_output, this);
    screen_ = vterm_obtain_screen(terminal_.get());
    screen_callbacks_.settermprop = &TerminalSession::on_settermprop;
    vterm_screen_set_callbacks(screen_, &screen_callbacks_, this);
    // on_osc() is installed only together with a palette, which is why it can use palette_ without
    // a check.
    if (options.palette) {
        palette_.emplace(*options.palette);
        fallbacks_.osc = &TerminalSession::on_osc;
        vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks_, this);
    }
    // Without this libvterm keeps no alternate buffer and a program's switch to it would not show.
    // The reset then gives the screen a defined state, and the program starts last, when
    // everything that receives its output is ready.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    spawn(options);
}

TerminalSession::~TerminalSession() {
    // A process already reaped is left alone, since its number may belong to another one by now.
    // SIGKILL cannot be caught or ignored, so the blocking wait ends and leaves no zombie.
    if (pid_ > 0 && !wait_status_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) ::close(master_);
}

void TerminalSession::spawn(const SessionOptions& options) {
    std::vector<std::string> arguments{options.program.string()};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());

    // The environment is built from nothing, so the developer's own variables do not change what
    // the program does. PATH and the sanitizer options are the ones passed through from the test
    // process.
    std::vector<std::string> environment{"TERM=" + options.term,
                                         "HOME=" + options.working_directory.string()};
    const char* path = std::getenv("PATH");
    environment.push_back(std::string("PATH=") + (path ? path : "/usr/bin:/bin"));
    if (options.colorterm) environment.push_back("COLORTERM=" + *options.colorterm);
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            environment.push_back(std::string(name) + "=" + value);
        }
    }
    for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);

    std::vector<char*> argv;
    // These pointers lead into the strings of `arguments`, and those of envp into `environment`;
    // neither vector may grow or change between here and execve. All of it is prepared before the
    // fork, so the child has little left to do.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string directory = options.working_directory.string();

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    // The child gets the other end as its controlling terminal and as standard input, output and
    // error, with the window size already set when it first asks.
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "forkpty");
    if (pid_ == 0) {
        // A signal mask survives both fork and exec, so signals blocked in the test process would
        // stay blocked in the program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // The codes follow the shell's habit: 126 when the directory cannot be entered, 127 when
        // the program cannot be started. _exit skips the exit handlers and the buffered output
        // copied from the test process.
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

int TerminalSession::on_settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto& session = *static_cast<TerminalSession*>(user);
    switch (prop) {
        case VTERM_PROP_ALTSCREEN:
            session.alternate_screen_ = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORVISIBLE:
            session.cursor_visible_ = value->boolean != 0;
            break;
        case VTERM_PROP_MOUSE:
            session.mouse_mode_ = value->number;
            break;
        default:
            break;
    }
    return 1;  // 0 would make the emulator refuse the mode
}

// This can be called in the middle of vterm_input_write() as well as for a key, so it just queues
// the bytes; send_answers() writes them later.
void TerminalSession::on_output(const char* bytes, size_t length, void* user) {
    static_cast<TerminalSession*>(user)->answers_.append(bytes, length);
}

int TerminalSession::on_osc(const char* command, size_t length, void* user) {
    auto& session = *static_cast<TerminalSession*>(user);
    session.palette_->command(std::string_view(command, length), session.answers_);
    return 1;
}

// Indexes 0 to 15 are looked up in the session's palette, if it has one; other colours keep the
// RGB value the emulator worked out.
Rgb TerminalSession::seen(const CellColour& colour) const {
    if (palette_ && colour.index && *colour.index >= 0 && *colour.index < 16)
        return palette_->colour(*colour.index);
    return colour.rgb;
}

namespace {

// How many bytes at the end of `bytes` begin a UTF-8 character that is not complete yet.
std::size_t incomplete_utf8_tail(std::string_view bytes) {
    // Three bytes back are enough, as a character has at most four. After E2 96 the lead is found
    // at back = 2 and wants 3 bytes, so 2 are held back; after E2 96 88 it is found at back = 3
    // and nothing is held.
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

void TerminalSession::feed(std::string_view bytes) {
    output_.append(bytes);
    // This libvterm does not keep a character split between two writes: hold its start back.
    unfed_.append(bytes);
    // The tail held back stays at the front of unfed_ and is completed by the next read. output_
    // has the bytes as they came, whether fed or not.
    const std::size_t complete = unfed_.size() - incomplete_utf8_tail(unfed_);
    vterm_input_write(terminal_.get(), unfed_.data(), complete);
    unfed_.erase(0, complete);
}

// Reads until the descriptor has nothing more, which relies on spawn() having made it
// non-blocking. The result is true if bytes arrived, even when the hang-up was found in the same
// call.
bool TerminalSession::read_available() {
    bool got = false;
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t count = ::read(master_, buffer.data(), buffer.size());
        if (count > 0) {
            feed({buffer.data(), static_cast<std::size_t>(count)});
            got = true;
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        hung_up_ = true;  // EIO: every descriptor of the program's side is closed
        break;
    }
    return got;
}

void TerminalSession::send(std::string_view bytes) {
    while (!bytes.empty() && !hung_up_) {
        const ssize_t written = ::write(master_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The program is not reading; keep its output flowing so it cannot block on it.
            pollfd descriptor{master_, POLLIN | POLLOUT, 0};
            ::poll(&descriptor, 1, 100);
            if (descriptor.revents & (POLLIN | POLLHUP)) read_available();
        } else {
            hung_up_ = true;  // input to a gone program is lost, as on a real terminal
        }
    }
}

void TerminalSession::send_answers() {
    // The queue is emptied before sending, because send() may read output while it waits and so
    // queue new answers. Those stay in answers_ for the next call.
    std::string pending;
    pending.swap(answers_);
    // In a mode report, 0 says the mode is unknown and 2 that it is known but switched off. The
    // swap makes the emulator look like a terminal that supports mode 2026.
    if (reports_synchronized_output_) {
        constexpr std::string_view kUnknown = "\x1b[?2026;0$y";
        if (const std::size_t at = pending.find(kUnknown); at != std::string::npos)
            pending.replace(at, kUnknown.size(), "\x1b[?2026;2$y");
    }
    // Keys and mouse reports share the queue with the answers, so a terminal that stays silent is
    // imitated by filtering and not by dropping everything.
    send(answers_queries_ ? pending : without_answers(pending));
}

void TerminalSession::reap() {
    // Once the status has been collected, waitpid must not be called for this process again.
    if (wait_status_ || pid_ <= 0) return;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) wait_status_ = status;
}

// Waits once, for at most `timeout`, then reads all there is and sends the replies it caused.
// After a hang-up it returns false at once without waiting, so a loop around it needs its own
// pause or exit.
bool TerminalSession::pump(std::chrono::milliseconds timeout) {
    bool got = false;
    if (!hung_up_) {
        pollfd descriptor{master_, POLLIN, 0};
        if (::poll(&descriptor, 1, static_cast<int>(timeout.count())) > 0) got = read_available();
        send_answers();
    }
    reap();
    return got;
}

bool TerminalSession::wait_until(const std::function<bool()>& condition,
                                 std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (wait_until_first(condition, remaining_until(deadline))) {
        // The condition must still hold after 3 ms without output. A frame that matches while half
        // drawn is therefore not accepted, and the wait goes on within the same deadline.
        while (!hung_up_ && pump(std::chrono::milliseconds{3})) {
        }
        if (condition()) return true;
    }
    return false;
}

bool TerminalSession::wait_until_first(const std::function<bool()>& condition,
                                       std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The condition is tested before the deadline, so a timeout of zero still checks it once.
        if (condition()) return true;
        if (hung_up_ || Clock::now() >= deadline) return false;
        pump(remaining_until(deadline));
    }
}

bool TerminalSession::wait_for_text(int row, int column, std::string_view utf8_text,
                                    std::chrono::milliseconds timeout) {
    // Counted in code points, not bytes, because text() takes a number of cells: a full block is
    // three bytes but one cell.
    const int length = static_cast<int>(code_points(utf8_text).size());
    return wait_until([&] { return text(row, column, length) == utf8_text; }, timeout);
}

bool TerminalSession::wait_for_exit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!wait_status_ && Clock::now() < deadline) {
        // With the terminal hung up pump() no longer waits, so the sleep keeps this loop from
        // spinning until the process can be reaped.
        if (hung_up_) {
            std::this_thread::sleep_for(std::chrono::milliseconds{1});
            reap();
        } else {
            // Short slices let reap() notice the exit even if no output or hang-up comes, for
            // instance while a child of the program still holds the terminal open.
            pump(std::min(remaining_until(deadline), std::chrono::milliseconds{20}));
        }
    }
    if (!wait_status_) return false;
    while (!hung_up_ && pump(std::chrono::milliseconds{0})) {
    }  // what the program wrote before it ended
    return true;
}

// Characters go through the emulator, which encodes them according to the modes the program has
// set; write_raw() bypasses that.
void TerminalSession::type(std::string_view utf8_text) {
    for (const char32_t code_point : code_points(utf8_text)) {
        vterm_keyboard_unichar(terminal_.get(), code_point, VTERM_MOD_NONE);
    }
    send_answers();
}

void TerminalSession::paste(std::string_view utf8_text) {
    // libvterm emits the start and end markers only if the program has switched bracketed paste
    // on.
    vterm_keyboard_start_paste(terminal_.get());
    for (const char32_t code_point : code_points(utf8_text)) {
        vterm_keyboard_unichar(terminal_.get(), code_point, VTERM_MOD_NONE);
    }
    vterm_keyboard_end_paste(terminal_.get());
    send_answers();
}

void TerminalSession::press_key(VTermKey key, VTermModifier modifiers) {
    vterm_keyboard_key(terminal_.get(), key, modifiers);
    send_answers();
}

// The emulator remembers the position for later button events, and reports the movement itself
// only in a mouse mode that asks for it.
void TerminalSession::move_mouse(int row, int column, VTermModifier modifiers) {
    vterm_mouse_move(terminal_.get(), row - 1, column - 1, modifiers);
    send_answers();
}

void TerminalSession::press_button(int button, VTermModifier modifiers) {
    vterm_mouse_button(terminal_.get(), button, true, modifiers);
    send_mouse_report();
}

void TerminalSession::release_button(int button, VTermModifier modifiers) {
    vterm_mouse_button(terminal_.get(), button, false, modifiers);
    send_mouse_report();
}

void TerminalSession::send_mouse_report() {
    // This libvterm encodes buttons even with mouse reporting off; a terminal sends nothing then.
    if (mouse_mode_ == VTERM_PROP_MOUSE_NONE) answers_.clear();
    send_answers();
}

void TerminalSession::click(int row, int column, int button) {
    // The move has to come first, since a button event carries no position of its own.
    move_mouse(row, column);
    press_button(button);
    release_button(button);
}

void TerminalSession::write_raw(std::string_view bytes) {
    send(bytes);
}

// A single attempt, unlike send(): it neither waits nor reads output, and returns how many bytes
// were taken, 0 if the write failed. This shows how much input fits while the program is not
// reading.
std::size_t TerminalSession::offer_raw(std::string_view bytes) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

void TerminalSession::resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // The kernel tells the program about the new size with SIGWINCH. If the call fails, the
    // exception leaves the emulator and the bounds used by cell() as they were.
    if (::ioctl(master_, TIOCSWINSZ, &size) != 0) {
        throw std::system_error(errno, std::generic_category(), "TIOCSWINSZ");
    }
    vterm_set_size(terminal_.get(), rows, columns);
    rows_ = rows;
    columns_ = columns;
}

VTermScreenCell TerminalSession::cell(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) {
        throw std::out_of_range("cell outside the screen");
    }
    VTermScreenCell result{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &result);
    return result;
}

char32_t TerminalSession::glyph(int row, int column) const {
    const char32_t first = cell(row, column).chars[0];
    // A cell never written to holds 0 and reads as a space, so blank and erased cells compare
    // alike.
    return first == 0 ? U' ' : first;
}

std::string TerminalSession::text(int row, int column, int length) const {
    std::string result;
    // Stops at the right edge, so a length that reaches too far gives a shorter text and no
    // exception.
    for (int c = column; c < column + length && c <= columns_; ++c) result += utf8(glyph(row, c));
    return result;
}

std::string TerminalSession::row_text(int row) const {
    std::string result = text(row, 1, columns_);
    while (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

CellColour TerminalSession::foreground(int row, int column) const {
    const VTermScreenCell shown = cell(row, column);
    // Reverse video is resolved here, so the caller gets the colour as displayed. The last
    // argument follows the colour taken, so that a default background shown as foreground is still
    // recognised as default.
    return shown.attrs.reverse ? visible_colour(screen_, shown.bg, false)
                               : visible_colour(screen_, shown.fg, true);
}

CellColour TerminalSession::background(int row, int column) const {
    const VTermScreenCell shown = cell(row, column);
    return shown.attrs.reverse ? visible_colour(screen_, shown.fg, true)
                               : visible_colour(screen_, shown.bg, false);
}

std::string TerminalSession::screen_dump() const {
    std::string dump;
    for (int row = 1; row <= rows_; ++row) {
        if (row < 10) dump += ' ';
        dump += std::to_string(row);
        dump += '|';
        dump += row_text(row);
        dump += '\n';
    }
    dump += std::string("alternate screen ") + (alternate_screen_ ? "on" : "off") + ", cursor " +
            (cursor_visible_ ? "shown" : "hidden") + ", mouse mode " + std::to_string(mouse_mode_) +
            ", " + std::to_string(output_.size()) + " bytes of output\n";
    return dump;
}

termios TerminalSession::terminal_modes() const {
    // On Linux the master side reports the settings of the program's side, so this shows whether
    // the program has set raw mode or restored the old one.
    termios modes{};
    if (::tcgetattr(master_, &modes) != 0) {
        throw std::system_error(errno, std::generic_category(), "tcgetattr");
    }
    return modes;
}

bool TerminalSession::running() {
    // Reaping first makes the answer current even if nothing has been pumped since the program
    // ended.
    reap();
    return !wait_status_;
}

void TerminalSession::send_signal(int signal) {
    if (pid_ > 0 && !wait_status_) ::kill(pid_, signal);
}

void TerminalSession::close_terminal() {
    if (master_ >= 0) ::close(master_);
    // The destructor then does not close the descriptor a second time, and the hang-up flag makes
    // send() and pump() leave it alone.
    master_ = -1;
    hung_up_ = true;
}

}  // namespace glyphora::e2e
