#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/display_memory.h"
#include "core/host.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/off_screen_reports.h"
#include "platform/terminal/pending_input.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/signal_relay.h"
#include "platform/terminal/terminal_replies.h"
#include "platform/terminal/tty.h"

namespace glyphora {

class ShellProcess;

// The host on a real terminal (standard input and output): decodes what the terminal sends,
// draws the screen when the program is about to wait, and sleeps in poll(2) until input, a
// signal or a timer (blink phase, lone Escape) is due. Signals are looked at on every wait,
// also while input keeps coming; output never blocks (see Tty). Without a terminal nothing is
// drawn and there is no mouse.
class TerminalHost : public Host {
  public:
    TerminalHost();
    ~TerminalHost() override = default;  // the terminal is put back by its members
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    void wait_for_input(const ScreenFrame& frame, std::deque<InputEvent>& queue) override;
    bool mouse_present() const override { return mouse_present_; }
    void run_shell(const ScreenFrame& frame, const std::function<void()>& ending) override;
    void set_rescue(Rescue* rescue) override;

    // The program has ended: the terminal back to normal and the last screen's text on it.
    void finish(const DisplayMemory& memory);

  private:
    using Clock = std::chrono::steady_clock;

    void enter_terminal();
    // Asks the terminal what it can do (once, before anything is drawn) and sets the output up.
    void choose_output();
    // Writes `questions` and reads the answers until the fence's or a short limit; what else
    // comes meanwhile is decoded as input.
    TerminalReplies ask(std::string_view questions);
    void measure();  // the terminal's size, and a full redraw
    bool too_small() const;
    // Decoded events go to the program's queue, a few at a time, but not while the screen
    // cannot be shown.
    void take_events(std::deque<InputEvent>& queue);
    void decoded(std::deque<InputEvent>& events);  // into pending_
    void present(const ScreenFrame& frame);
    void await(std::deque<InputEvent>& queue);
    bool read_input();  // decodes what is there; false once the input has ended
    void handle_signals();
    // Sends all output, acting at once on a terminating signal that comes meanwhile.
    void drain_output();
    void suspend();
    void discard_input();
    [[noreturn]] void end_by(int signal);
    [[noreturn]] void end_during_shell(ShellProcess& shell, int signal,
                                       const std::function<void()>& ending);
    [[noreturn]] void input_ended();
    bool blink_on(Clock::time_point now) const;
    Clock::time_point paste_ends_at() const;
    int poll_timeout(Clock::time_point now) const;
    // Writes the rescue now; the last line to say about it.
    std::string rescue_before_ending();

    bool draws_;  // standard input and output are a terminal that can show the screen
    bool mouse_present_;
    SignalRelay relay_;
    Tty tty_;
    InputDecoder decoder_;
    Renderer renderer_;
    TerminalSize size_;
    OffScreenReports off_screen_;
    PendingInput pending_;
    std::optional<MouseEvent> unseen_mouse_;
    std::vector<int> deferred_signals_;  // came while output drained
    Clock::time_point started_ = Clock::now();
    Clock::time_point last_input_ = started_;
    Clock::time_point last_present_ = started_;
    Clock::time_point waiting_since_ = started_;  // the program last began to wait for input
    Rescue* rescue_ = nullptr;
};

}  // namespace glyphora
