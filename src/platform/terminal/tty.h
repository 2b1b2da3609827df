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
    // Modes off and the saved settings back; unread input is dropped.
    void leave();
    // The terminal is gone: settings back as far as possible, nothing written any more.
    void hang_up();

    // Sets the terminal's palette to the display's colours now and on every enter; every leave,
    // the crash path included, gives the terminal its own palette back.
    void use_display_palette();

    bool active() const { return saved_.has_value(); }
    TerminalSize size() const;
    // The terminal's erase character, 0 when it has none.
    int erase_byte() const { return erase_byte_; }

    // Writes everything, waiting while the terminal is slow; gives up once it is gone.
    void write_all(std::string_view bytes);

    int input_fd() const { return input_fd_; }

  private:
    void set_raw() const;
    std::string enter_bytes() const;
    std::string leave_bytes() const;

    int input_fd_;
    int output_fd_;
    int erase_byte_ = 0;
    bool gone_ = false;
    bool display_palette_ = false;
    std::optional<termios> saved_;
};

}  // namespace glyphora
