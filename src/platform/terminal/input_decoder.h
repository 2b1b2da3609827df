#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "core/input_event.h"
#include "platform/terminal/mouse_reports.h"

namespace glyphora {

// Decodes the bytes a terminal sends into keys (DOS key strings) and mouse reports. Resumable:
// a sequence may arrive split over any number of feeds. Unknown escape sequences are consumed
// whole, and so are the strings a terminal sends as answers (DCS and OSC, to the end that
// control_string_end finds); invalid UTF-8 and characters without a code page 437 byte are
// dropped. Between the bracketed-paste markers (CSI 200 ~ and CSI 201 ~) keys are marked as
// pasted and mouse reports are dropped.
class InputDecoder {
  public:
    // `erase_byte`: the terminal's erase character (termios VERASE), decoded as Backspace.
    explicit InputDecoder(int erase_byte = 127);

    void feed(std::string_view bytes, std::deque<InputEvent>& out);

    // Whether the bytes so far may be complete by themselves (a lone Escape, ESC O, a partial
    // character), so that timeout() must be called once the input stays quiet.
    bool waiting_for_timeout() const;

    // The input stayed quiet: a lone ESC is the Escape key, ESC O is Alt+O, ESC P and ESC ]
    // with nothing after them are Alt+P and nothing; the rest is dropped.
    void timeout(std::deque<InputEvent>& out);

    // Between the start and the end of a paste.
    bool in_paste() const { return in_paste_; }
    // The paste's end never came: what follows is typed again.
    void end_paste() { in_paste_ = false; }

    // Forgets a sequence and a paste in progress: their bytes were discarded unread.
    void discard();

  private:
    enum class State {
        kGround,
        kEscape,
        kCsi,
        kSs3,
        kLinuxFunction,
        kX10Mouse,
        kUtf8,
        kString,
        kStringEscape
    };

    static constexpr std::size_t kMaxParameters = 32;

    void feed_byte(std::uint8_t byte, std::deque<InputEvent>& out);
    void ground(std::uint8_t byte, std::deque<InputEvent>& out);
    void escape(std::uint8_t byte, std::deque<InputEvent>& out);
    void csi(std::uint8_t byte, std::deque<InputEvent>& out);
    void ss3(std::uint8_t byte, std::deque<InputEvent>& out);
    void linux_function(std::uint8_t byte, std::deque<InputEvent>& out);
    void x10_mouse(std::uint8_t byte, std::deque<InputEvent>& out);
    void utf8(std::uint8_t byte, std::deque<InputEvent>& out);
    void string(std::uint8_t byte, std::deque<InputEvent>& out);

    void emit_key(Key key, std::deque<InputEvent>& out) const;
    void start_sequence(State state);
    bool collect_parameter(std::uint8_t byte);
    void finish_csi(char final_byte, std::deque<InputEvent>& out);
    void finish_sgr_mouse(bool release, std::deque<InputEvent>& out);
    void start_utf8(std::uint8_t lead);
    // Abandons the sequence in progress and decodes `byte` afresh.
    void abandon(std::uint8_t byte, std::deque<InputEvent>& out);

    int erase_byte_;
    State state_ = State::kGround;
    std::string parameters_;
    bool parameters_overflow_ = false;
    bool has_intermediates_ = false;
    std::uint8_t x10_bytes_[3] = {};
    int x10_count_ = 0;
    char32_t utf8_value_ = 0;
    int utf8_remaining_ = 0;
    std::uint8_t utf8_low_ = 0x80;  // range of the next continuation byte
    std::uint8_t utf8_high_ = 0xBF;
    std::uint8_t string_introducer_ = 0;  // 'P' or ']'
    bool string_empty_ = true;
    bool in_paste_ = false;
    MouseReports mouse_;
};

}  // namespace glyphora
