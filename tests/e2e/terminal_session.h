#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/imitated_palette.h"
#include "support/colour_oracle.h"

namespace glyphora::e2e {

// Generous: CI machines and sanitizer builds are slow. Nothing is asserted on time.
inline constexpr std::chrono::milliseconds kDefaultTimeout{10000};

using testing::Rgb;

// A cell's foreground or background as the terminal holds it.
struct CellColour {
    bool is_default = false;   // SGR 39 / 49 or never set
    std::optional<int> index;  // the palette index of an indexed colour (30-37, 90-97, 38;5;n)
    Rgb rgb;                   // the 24-bit value; for an indexed colour the emulator's palette
};

// X11 button numbers, as the terminal counts them.
namespace terminal_button {
inline constexpr int kLeft = 1;
inline constexpr int kMiddle = 2;
inline constexpr int kRight = 3;
}  // namespace terminal_button

struct SessionOptions {
#ifdef GLYPHORA_BINARY
    std::filesystem::path program = GLYPHORA_BINARY;
#else
    std::filesystem::path program;
#endif
    std::vector<std::string> arguments;
    std::filesystem::path working_directory;  // required
    int rows = 25;
    int columns = 80;
    std::string term = "xterm-256color";
    std::optional<std::string> colorterm = "truecolor";            // nullopt: unset, 16 colours
    std::vector<std::pair<std::string, std::string>> environment;  // added to the minimal one
    bool answers_queries = true;  // false: the emulator's answers to the program's questions
                                  // (device attributes, modes, strings) are not sent
    // The terminal's 16-colour palette as a real terminal keeps it, set and answered by OSC 4
    // and OSC 104; none: the emulator's, which takes and answers none of them.
    std::optional<PaletteManners> palette;
    // Answers that synchronized updates (mode 2026) are taken, which this libvterm does not.
    bool reports_synchronized_output = false;
};

// A program running in a pseudo-terminal, watched through a terminal emulator (libvterm).
// Input is encoded by the emulator, so mouse reports reach the program only in the mouse
// modes the program switched on, as with a real terminal. Rows and columns are 1-based.
class TerminalSession {
  public:
    explicit TerminalSession(SessionOptions options);
    ~TerminalSession();  // kills the program if it still runs
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Waits up to `timeout` for output and feeds everything available to the emulator.
    // Returns whether anything arrived.
    bool pump(std::chrono::milliseconds timeout);
    // Pumps output until `condition` holds and the output has paused, so that a frame that
    // arrives in several reads is judged whole; false when the time ran out first or the
    // program's side of the terminal closed with the condition still false.
    bool wait_until(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = kDefaultTimeout);
    // As wait_until, but returns the moment the condition holds (for timing).
    bool wait_until_first(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = kDefaultTimeout);
    bool wait_for_text(int row, int column, std::string_view utf8_text,
                       std::chrono::milliseconds timeout = kDefaultTimeout);
    // Pumps output until the program has ended and its output is drained.
    bool wait_for_exit(std::chrono::milliseconds timeout = kDefaultTimeout);

    // Input, encoded as the terminal encodes it.
    void type(std::string_view utf8_text);   // one key per code point
    void paste(std::string_view utf8_text);  // in one write, bracketed if the program asked
    void press_key(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
    void move_mouse(int row, int column, VTermModifier modifiers = VTERM_MOD_NONE);
    void press_button(int button, VTermModifier modifiers = VTERM_MOD_NONE);
    void release_button(int button, VTermModifier modifiers = VTERM_MOD_NONE);
    void click(int row, int column, int button);  // move, press, release
    void write_raw(std::string_view bytes);       // bytes as if typed, not encoded
    // As many of `bytes` as the terminal takes at once, without reading the program's output
    // (a terminal that has stalled); returns how many were taken.
    std::size_t offer_raw(std::string_view bytes);
    void resize(int rows, int columns);  // the program gets SIGWINCH

    // The screen as the terminal shows it.
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    VTermScreenCell cell(int row, int column) const;
    char32_t glyph(int row, int column) const;                // an erased cell reads as a blank
    std::string text(int row, int column, int length) const;  // UTF-8
    std::string row_text(int row) const;                      // UTF-8, trailing blanks trimmed
    CellColour foreground(int row, int column) const;
    CellColour background(int row, int column) const;
    // The colour a user sees: an indexed colour in the imitated palette where there is one.
    Rgb seen(const CellColour& colour) const;
    const ImitatedPalette* palette() const { return palette_ ? &*palette_ : nullptr; }
    std::string screen_dump() const;  // every row and the terminal modes, for messages

    // The terminal's modes as the program set them.
    bool alternate_screen() const { return alternate_screen_; }
    bool cursor_visible() const { return cursor_visible_; }
    int mouse_mode() const { return mouse_mode_; }  // VTERM_PROP_MOUSE_*
    termios terminal_modes() const;                 // the line discipline's settings

    // Everything the program wrote, as raw bytes.
    const std::string& output() const { return output_; }

    pid_t pid() const { return pid_; }
    bool running();
    void send_signal(int signal);
    // Closes the terminal, as closing its window does: the program's side hangs up.
    void close_terminal();
    std::optional<int> wait_status() const { return wait_status_; }  // waitpid status once ended

  private:
    static int on_settermprop(VTermProp prop, VTermValue* value, void* user);
    static void on_output(const char* bytes, size_t length, void* user);
    static int on_osc(const char* command, size_t length, void* user);

    void spawn(const SessionOptions& options);
    void feed(std::string_view bytes);
    void send_answers();
    void send_mouse_report();
    void send(std::string_view bytes);
    bool read_available();
    void reap();

    int rows_;
    int columns_;
    int master_ = -1;
    pid_t pid_ = -1;
    bool hung_up_ = false;
    std::optional<int> wait_status_;
    struct TerminalDeleter {
        void operator()(VTerm* terminal) const { vterm_free(terminal); }
    };
    std::unique_ptr<VTerm, TerminalDeleter> terminal_;
    VTermScreen* screen_ = nullptr;  // owned by terminal_
    VTermScreenCallbacks screen_callbacks_{};
    VTermParserCallbacks fallbacks_{};
    std::optional<ImitatedPalette> palette_;
    bool alternate_screen_ = false;
    bool cursor_visible_ = true;
    int mouse_mode_ = VTERM_PROP_MOUSE_NONE;
    std::string output_;
    std::string unfed_;    // the start of a character whose rest has not been read yet
    std::string answers_;  // what the emulator sends back, written after each feed
    bool answers_queries_ = true;
    bool reports_synchronized_output_ = false;
};

// UTF-8 of one code point.
std::string utf8(char32_t code_point);

}  // namespace glyphora::e2e
