#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/colours.h"
#include "platform/terminal/cursor_moves.h"

namespace glyphora {

// How one cell looks on the terminal: its code page 437 byte and display colours.
struct CellLook {
    static constexpr std::uint8_t kAnyForeground = 0xFF;      // blank glyphs show no foreground
    static constexpr std::uint8_t kUnknownBackground = 0xFF;  // a cell no look is known for

    // What the terminal may show in a cell the renderer did not draw (a row scrolled in).
    static constexpr CellLook unknown() { return {0, 0, kUnknownBackground}; }

    std::uint8_t character = 0;
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    bool operator==(const CellLook&) const = default;
};

// Whether a cell drawn as `shown` already looks like `wanted`: a blank wants no foreground.
constexpr bool shows(const CellLook& shown, const CellLook& wanted) {
    return shown == wanted ||
           (wanted.foreground == CellLook::kAnyForeground && shown.character == wanted.character &&
            shown.background == wanted.background);
}

// The terminal's drawing state as far as it is known (cursor position, colours) and the bytes
// that draw a cell from it.
class Pen {
  public:
    Pen(ColourMode mode, int terminal_columns) : mode_(mode), columns_(terminal_columns) {}

    // Draws `look` at `at`: cursor move, colour change, glyph; the cursor then stands behind.
    void draw(CellPosition at, const CellLook& look, std::string& out);

    // The bytes draw() spends on moving and colours (the glyph costs the same in any order).
    std::size_t cost(CellPosition at, const CellLook& look) const;

    void move_to(CellPosition at, std::string& out);

    // Clears the whole screen to blanks in display colour `background` (0-7).
    void clear(int background, std::string& out);

    // Blanks in display colour `background` (0-7) on `count` cells from `at` on, or to the end of
    // the line; the cursor stays at `at`.
    void erase(CellPosition at, int count, int background, bool to_line_end, std::string& out);

    // Makes display colour `background` (0-7) the one the terminal erases and scrolls in with.
    void set_background(int background, std::string& out);

    // The background set, -1 where it is not known.
    int background() const { return background_; }
    // Where the next glyph goes, where that is known.
    const std::optional<CellPosition>& cursor() const { return cursor_; }

    // Whether `look` is drawn in the colours set, at no cost but its glyph.
    bool draws_as_set(const CellLook& look) const {
        return look.background == background_ &&
               (look.foreground == CellLook::kAnyForeground || look.foreground == foreground_);
    }

    // Where the cursor stands is not known any more (after a scroll region was set).
    void forget_cursor() { cursor_.reset(); }

    // Nothing is known any more (after a reset or a clear).
    void forget();

  private:
    std::string colour_change(const CellLook& look) const;

    ColourMode mode_;
    int columns_;
    std::optional<CellPosition> cursor_;
    int foreground_ = -1;  // -1: unknown
    int background_ = -1;
};

}  // namespace glyphora
