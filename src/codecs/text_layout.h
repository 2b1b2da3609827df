#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/picture_grid.h"

namespace glyphora {

// The line ends a text held, counted.
struct LineEnds {
    std::size_t cr_lf = 0;
    std::size_t lf = 0;
    std::size_t cr = 0;

    // "CR LF", "LF" or "CR" for one kind, the counts of each for a mix, "none" for none.
    std::string description() const;
};

// Text laid out in cells as it is read: code page 437 glyphs line after line, a tab going on
// to the next multiple of 8 columns. Lines and columns beyond what a picture can hold are
// counted but not kept.
class TextLayout {
  public:
    explicit TextLayout(const PictureLimits& limits);

    void put(std::uint8_t glyph);
    void tab();
    void end_line();

    // The lines up to the last one with something on it.
    int lines() const { return lines_; }
    int widest() const { return widest_; }

    // The text as a picture at least `columns` wide, in one attribute.
    PictureGrid grid(int columns, std::uint8_t attribute) const;

  private:
    PictureLimits limits_;
    std::size_t kept_lines_;
    FileBytes glyphs_;                   // the kept lines' glyphs, one after another
    std::vector<std::uint32_t> starts_;  // where each kept line starts in glyphs_
    int x_ = 0;
    int line_ = 0;
    int widest_ = 0;
    int lines_ = 0;
};

}  // namespace glyphora
