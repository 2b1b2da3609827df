#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/colours.h"
#include "core/display_memory.h"
#include "core/screen_frame.h"
#include "platform/terminal/cursor_moves.h"
#include "platform/terminal/drawing_order.h"
#include "platform/terminal/pen.h"
#include "platform/terminal/row_moves.h"

namespace glyphora {

// Cells in, bytes out. Keeps a copy of what the terminal shows and writes only what changed:
// every byte as its code page 437 glyph in UTF-8, never raw; colour changes and cursor moves
// only where needed; rows shown elsewhere are moved by the terminal, and a picture that changes
// most of the screen starts from a cleared one. Blink is drawn here; the pointer's cell shows its
// attribute XOR 0x77.
class Renderer {
  public:
    static constexpr int kPointerXor = 0x77;

    explicit Renderer(ColourMode mode, bool synchronized = false)
        : mode_(mode), synchronized_(synchronized), pen_(mode, kColumns) {}

    // How colours are sent, and whether the terminal takes synchronized updates: a frame that
    // moves rows, clears the screen or is large is wrapped as one. The next frame redraws
    // everything.
    void set_output(ColourMode mode, bool synchronized);

    // The terminal's size; the next frame redraws everything.
    void resize(int columns, int rows);

    // The terminal's contents are unknown (resumed, back from the shell): redraw everything.
    void invalidate();

    // The bytes that bring the terminal to `frame`; empty when nothing changed.
    std::string render(const ScreenFrame& frame, bool blink_on);

    // Whether a cell of the frame shown last visibly blinks.
    bool blinking() const { return blinking_; }

  private:
    static constexpr int kCells = kScreenLines * kColumns;
    using Picture = std::array<CellLook, kCells>;

    Picture compose(const ScreenFrame& frame, bool blink_on);
    void render_request(std::string& out);
    // Lets the terminal move rows that the new picture shows elsewhere; false if none moved.
    bool move_rows(const Picture& picture, std::string& out);
    // The background most blanks of the rows `move` uncovers want.
    std::uint8_t uncovered_background(const RowMove& move, const Picture& picture) const;
    int cells_changed(const Picture& picture) const;
    void clear(const Picture& picture, std::string& out);
    void write_cells(const Picture& picture, bool redraw, std::string& out);
    void write_over_gap(CellPosition at, std::string& out);
    static std::size_t blank_run(std::span<const PendingCell> cells,
                                 std::span<const std::size_t> order, std::size_t from);
    void place_cursor(const std::optional<CellPosition>& cursor, std::string& out);

    ColourMode mode_;
    bool synchronized_;
    Pen pen_;
    int columns_ = kColumns;
    int rows_ = kScreenLines;
    bool request_shown_ = false;
    bool shadow_valid_ = false;
    Picture shadow_{};
    std::optional<bool> cursor_shown_;
    bool blinking_ = false;
};

}  // namespace glyphora
