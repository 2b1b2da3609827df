#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

struct TerminalSize {
    int columns = 80;
    int rows = 25;
};

// The terminal on standard input and output: raw mode and the modes the editor needs, set and
// put back. Leaving is safe to repeat; the destructor leaves.
//
// Output never blocks: it goes through a description of the terminal of its own, opened
// non-blocking, and what the terminal does not take at once waits in a backlog until flush()
// or drain() sends it. A stalled terminal therefore stalls nothing but the picture.
class Tty {
  public:
    Tty(int input_fd, int output_fd);
    ~Tty();
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    // Saves the line settings, then raw mode, alternate screen, mouse reports.
    void enter();
    // After an unannounced stop and continue: raw mode and modes again, the saved settings kept.
    void reapply();
    // Modes off (sent without waiting) and the saved settings back; unread input is dropped.
    void leave();
    // Drops what the terminal sent and nobody read yet.
    void discard_input() const;

    // Sets the terminal's palette to the display's colours now and on every enter; every leave,
    // the crash path included, gives the terminal its own palette back with `restore`.
    void use_display_palette(std::string restore);
    // The terminal's own palette back now, and no more setting it.
    void give_palette_back();

    bool active() const { return saved_.has_value(); }
    TerminalSize size() const;
    // The terminal's erase character, 0 when it has none.
    int erase_byte() const { return erase_byte_; }

    // Sends what the terminal takes now and keeps the rest, in order, for later.
    void write(std::string_view bytes);
    // Sends as much of the backlog as the terminal takes now; true when nothing is left.
    bool flush();
    bool output_pending() const { return !backlog_.empty(); }
    // Sends the backlog, waiting while the terminal is slow; false when `interrupt_fd` became
    // readable first (the backlog is kept).
    bool drain(int interrupt_fd);

    int input_fd() const { return input_fd_; }
    int output_fd() const { return writer_fd_; }

  private:
    void set_raw() const;
    std::string enter_bytes() const;
    std::string leave_bytes() const;

    int input_fd_;
    int output_fd_;
    int writer_fd_;  // output_fd_ reopened non-blocking, or output_fd_ itself
    int erase_byte_ = 0;
    bool gone_ = false;  // a write failed: nothing more is sent
    std::string backlog_;
    bool display_palette_ = false;
    std::string palette_restore_;
    std::optional<termios> saved_;
};

}  // namespace glyphora
