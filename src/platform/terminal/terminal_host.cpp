#include "platform/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/failure.h"
#include "core/rescue.h"
#include "platform/terminal/colour_choice.h"
#include "platform/terminal/palette_sequences.h"
#include "platform/terminal/screen_text.h"
#include "platform/terminal/shell_process.h"

namespace glyphora {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kEscapeTimeout{50};
constexpr milliseconds kBlinkHalfPeriod{250};  // about 2 Hz, as the VGA blinks
constexpr milliseconds kLongestUnshown{25};    // a busy input stream still gets frames
constexpr milliseconds kAnswerTimeout{80};     // for a terminal that answers no question
constexpr milliseconds kPasteSilence{1000};    // a paste whose end never comes ends here
constexpr int kInputEndedStatus = 1;
constexpr std::size_t kReadBlock = 4096;  // read only while nothing is pending: bounded
constexpr std::size_t kHandOver = 64;     // events per wait, so signals are seen every few passes

std::string_view terminal_name() {
    const char* term = std::getenv("TERM");
    return term != nullptr ? term : "";
}

bool draws_on_terminal() {
    const std::string_view term = terminal_name();
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1 && !term.empty() &&
           term != "dumb";
}

}  // namespace

TerminalHost::TerminalHost()
    : draws_(draws_on_terminal()),
      mouse_present_(draws_ && terminal_name() != "linux"),  // the Linux console reports no mouse
      tty_(STDIN_FILENO, STDOUT_FILENO),
      decoder_(tty_.erase_byte()),
      renderer_(colour_mode_from(std::getenv("COLORTERM"))) {
    if (!draws_) return;
    enter_terminal();
    choose_output();
}

void TerminalHost::choose_output() {
    // The Linux console shows questions it does not know as text, so it is not asked.
    TerminalAbilities abilities =
        terminal_name() != "linux" ? ask(kCapabilityQueries).abilities() : TerminalAbilities{};
    const char* forced = std::getenv("GLYPHORA_COLOURS");
    const char* colorterm = std::getenv("COLORTERM");
    ColourMode mode = choose_colour_mode(abilities, forced, colorterm);
    if (mode == ColourMode::kPalette) {
        // Its own colours first, to set back where it takes no reset.
        tty_.use_display_palette(palette_restore(ask(palette_questions()).palette()));
        // A terminal may answer for its palette and not take the setting: what it holds now is
        // asked back, and where that is not the display's colours, its own palette goes back.
        if (!forced_colour_mode(forced) && !palette_took(ask(palette_questions()).palette())) {
            tty_.give_palette_back();
            abilities.palette = false;
            mode = choose_colour_mode(abilities, forced, colorterm);
        }
    }
    renderer_.set_output(mode, abilities.synchronized_output);
}

TerminalReplies TerminalHost::ask(std::string_view questions) {
    tty_.write(questions);
    TerminalReplies replies;
    std::string other;  // keys typed meanwhile
    const Clock::time_point deadline = Clock::now() + kAnswerTimeout;
    // Input that floods in meanwhile is read no further than one block: the rest waits in the
    // terminal, and answers behind it count as none.
    while (!replies.complete() && other.size() < kReadBlock) {
        const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd input{tty_.input_fd(), POLLIN, 0};
        const int ready = poll(&input, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (input.revents & POLLIN) == 0) break;
        char bytes[1024];
        const ssize_t count = read(tty_.input_fd(), bytes, sizeof bytes);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break;
        replies.feed(std::string_view(bytes, static_cast<std::size_t>(count)), other);
    }
    other += replies.take_unfinished();
    if (!other.empty()) {
        last_input_ = Clock::now();
        std::deque<InputEvent> events;
        decoder_.feed(other, events);
        decoded(events);
    }
    return replies;
}

void TerminalHost::enter_terminal() {
    tty_.enter();
    measure();
}

void TerminalHost::measure() {
    size_ = tty_.size();
    renderer_.resize(size_.columns, size_.rows);
    if (!too_small() && unseen_mouse_) {
        pending_.push(*unseen_mouse_);  // where the mouse is now, buttons included
        unseen_mouse_.reset();
    }
}

bool TerminalHost::too_small() const {
    return draws_ && (size_.columns < kColumns || size_.rows < kScreenLines);
}

void TerminalHost::take_events(std::deque<InputEvent>& queue) {
    while (!pending_.empty() && queue.size() < kHandOver) {
        InputEvent event = pending_.pop();
        if (!too_small()) {
            queue.push_back(std::move(event));
        } else if (const auto* report = std::get_if<MouseEvent>(&event)) {
            unseen_mouse_ = *report;  // nothing is done blind; the last report counts later
        }
    }
}

void TerminalHost::decoded(std::deque<InputEvent>& events) {
    for (InputEvent& event : events) {
        if (auto* report = std::get_if<MouseEvent>(&event)) *report = off_screen_.confine(*report);
        pending_.push(std::move(event));
    }
    events.clear();
}

void TerminalHost::wait_for_input(const ScreenFrame& frame, std::deque<InputEvent>& queue) {
    handle_signals();  // on every call, so that a flood of input cannot hold a signal back
    if (rescue_ != nullptr) rescue_->autosave();  // also while input keeps coming
    if (pending_.empty() && !read_input()) input_ended();
    take_events(queue);
    if (!queue.empty() && Clock::now() - last_present_ < kLongestUnshown) return;
    present(frame);
    waiting_since_ = Clock::now();
    while (queue.empty()) {
        await(queue);
        if (queue.empty()) present(frame);  // a signal or the blink may have changed it
    }
}

void TerminalHost::present(const ScreenFrame& frame) {
    if (!draws_) return;
    // While the terminal has not taken the last frame, frames are not stacked behind it: the
    // next one drawn after it is taken shows everything that changed meanwhile.
    if (!tty_.flush()) return;
    const Clock::time_point now = Clock::now();
    tty_.write(renderer_.render(frame, blink_on(now)));
    last_present_ = now;
}

void TerminalHost::await(std::deque<InputEvent>& queue) {
    const short output_events = tty_.output_pending() ? POLLOUT : 0;
    pollfd fds[] = {{relay_.fd(), POLLIN, 0},
                    {tty_.input_fd(), POLLIN, 0},
                    {tty_.output_fd(), output_events, 0}};
    const int ready = poll(fds, 3, poll_timeout(Clock::now()));
    if (ready < 0) return;  // interrupted: the relay has the signal
    if (fds[0].revents != 0) handle_signals();
    if (fds[2].revents != 0) tty_.flush();
    if (fds[1].revents != 0 && !read_input()) input_ended();
    if (decoder_.waiting_for_timeout() && Clock::now() - last_input_ >= kEscapeTimeout) {
        std::deque<InputEvent> events;
        decoder_.timeout(events);
        decoded(events);
    }
    if (decoder_.in_paste() && Clock::now() >= paste_ends_at()) decoder_.end_paste();
    take_events(queue);
    if (rescue_ != nullptr) rescue_->autosave();
}

bool TerminalHost::read_input() {
    pollfd input{tty_.input_fd(), POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return true;
    const bool hung_up = (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    char bytes[kReadBlock];
    const ssize_t count =
        (input.revents & POLLIN) != 0 ? read(tty_.input_fd(), bytes, sizeof bytes) : 0;
    if (count < 0) return errno == EINTR || errno == EAGAIN;
    if (count == 0) return !hung_up && tty_.active();  // a raw terminal reads nothing
    last_input_ = Clock::now();
    std::deque<InputEvent> events;
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), events);
    decoded(events);
    return true;
}

void TerminalHost::handle_signals() {
    bool resumed = false;  // the SIGCONT that ends our own stop needs nothing more
    std::vector<int> signals = std::exchange(deferred_signals_, {});
    const std::vector<int> caught = relay_.take();
    signals.insert(signals.end(), caught.begin(), caught.end());
    for (; !signals.empty(); signals = relay_.take()) {
        for (int signal : signals) {
            switch (signal) {
                case SIGWINCH:
                    if (draws_) measure();
                    break;
                case SIGCHLD:  // a shell that has been waited for
                    break;
                case SIGTSTP:
                    suspend();
                    resumed = true;
                    break;
                case SIGCONT:
                    if (!resumed && tty_.active()) {
                        tty_.reapply();
                        measure();
                    }
                    resumed = false;
                    break;
                default:
                    end_by(signal);
            }
        }
    }
}

void TerminalHost::drain_output() {
    while (!tty_.drain(relay_.fd())) {
        for (int signal : relay_.take()) {
            if (signal == SIGINT || signal == SIGTERM || signal == SIGQUIT || signal == SIGHUP) {
                end_by(signal);
            }
            deferred_signals_.push_back(signal);  // acted on at the next wait
        }
    }
}

void TerminalHost::suspend() {
    tty_.leave();
    decoder_.discard();  // the input it was in the middle of is gone
    drain_output();
    raise_default(SIGTSTP);  // returns when continued
    SignalRelay::catch_signal(SIGTSTP);
    if (draws_) enter_terminal();
}

void TerminalHost::set_rescue(Rescue* rescue) {
    rescue_ = rescue;
    arm_crash_rescue(rescue);
}

std::string TerminalHost::rescue_before_ending() {
    if (rescue_ == nullptr) return {};
    disarm_crash_rescue();
    rescue_->write();
    return rescue_->last_line();
}

void TerminalHost::end_by(int signal) {
    const std::string last_line = rescue_before_ending();
    // The leave sequence goes out without waiting: after a hangup the terminal may be there
    // still (kill -HUP) or gone, and a stalled one must not hold the signal back.
    tty_.leave();
    if (!last_line.empty()) std::fprintf(stderr, "%s\n", last_line.c_str());
    raise_default(signal);
    _exit(128 + signal);
}

void TerminalHost::input_ended() {
    if (tty_.active()) end_by(SIGHUP);  // the terminal has gone
    throw ProgramEnd{kInputEndedStatus};
}

void TerminalHost::run_shell(const ScreenFrame& frame, const std::function<void()>& ending) {
    const bool drawn = tty_.active();
    if (drawn) {
        tty_.leave();
        tty_.write(screen_text(frame.cells));
        drain_output();  // before the shell writes its own
    }
    discard_input();
    struct BackToTheEditor {
        TerminalHost& host;
        bool drawn;
        ~BackToTheEditor() {
            if (drawn) host.enter_terminal();
        }
    } back{*this, drawn};
    ShellProcess shell(user_shell(), tty_.input_fd());
    // The size is read again on the way back, and a resume needs nothing while the terminal is
    // the shell's: only the ends count.
    shell.wait(relay_, [&](int signal) {
        if (signal == SIGTERM || signal == SIGHUP) end_during_shell(shell, signal, ending);
    });
}

// The shell is hung up first, so that nothing writes on the terminal after the rescue line.
void TerminalHost::end_during_shell(ShellProcess& shell, int signal,
                                    const std::function<void()>& ending) {
    shell.hang_up();
    std::string last_line;
    bool picture_safe = true;  // saved, or in the rescue file now
    if (rescue_ != nullptr) {
        disarm_crash_rescue();
        picture_safe = !rescue_->unsaved() || rescue_->write().has_value();
        last_line = rescue_->last_line();
    }
    if (picture_safe) ending();
    if (!last_line.empty()) std::fprintf(stderr, "%s\n", last_line.c_str());
    raise_default(signal);
    _exit(128 + signal);
}

// Nothing read ahead (the rest of a paste that started the shell) may run in the shell or
// act after it.
void TerminalHost::discard_input() {
    tty_.discard_input();
    decoder_.discard();
    pending_.clear();
}

void TerminalHost::finish(const DisplayMemory& memory) {
    tty_.leave();
    tty_.write(screen_text(memory.bytes().first<kScreenBytes>()));
    drain_output();
}

// The terminal has been silent for kPasteSilence while the editor waited for it: time spent
// busy, with the rest of the paste unread, does not count.
TerminalHost::Clock::time_point TerminalHost::paste_ends_at() const {
    return std::max(last_input_, waiting_since_) + kPasteSilence;
}

bool TerminalHost::blink_on(Clock::time_point now) const {
    return (now - started_) / kBlinkHalfPeriod % 2 == 0;
}

int TerminalHost::poll_timeout(Clock::time_point now) const {
    std::optional<Clock::time_point> due;
    const auto earliest = [&](Clock::time_point at) { due = due ? std::min(*due, at) : at; };
    if (decoder_.waiting_for_timeout()) earliest(last_input_ + kEscapeTimeout);
    if (decoder_.in_paste()) earliest(paste_ends_at());
    if (draws_ && renderer_.blinking()) {
        earliest(started_ + ((now - started_) / kBlinkHalfPeriod + 1) * kBlinkHalfPeriod);
    }
    if (rescue_ != nullptr) {
        if (const auto autosave = rescue_->autosave_due()) earliest(*autosave);
    }
    if (!due) return -1;
    const auto wait = std::chrono::ceil<milliseconds>(*due - now).count();
    return static_cast<int>(std::max<decltype(wait)>(wait, 0));
}

}  // namespace glyphora
