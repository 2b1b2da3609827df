#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "codecs/cell_font.h"
#include "codecs/cell_grid.h"

namespace glyphora {

// A picture's cells as pixels, as libansilove draws binary text: each cell is
// `letter_spacing` (8 or 9) pixels wide and kGlyphRows high, the glyph's pixels in the
// foreground colour and the others in the background. With iCE the blink bit makes the
// background bright; without it a blinking cell shows its plain background.
class CellPixels {
  public:
    // Fails with std::invalid_argument for another spacing or fewer bytes than cells, and
    // with std::runtime_error for no cells or a picture whose pixels an int cannot count.
    CellPixels(const CellGrid& cells, int letter_spacing, bool ice);

    int width() const { return cells_.columns * spacing_; }
    int height() const { return cells_.rows * kGlyphRows; }

    // Pixel row y (0 <= y < height()), width() pixels, each colour n as `values[n]`.
    void draw_row(int y, const std::array<std::uint8_t, 16>& values,
                  std::span<std::uint8_t> pixels) const;

    // The same row as packed samples: colour n as the `bit_depth`-bit (1, 2 or 4) number
    // `values[n]`, the leftmost pixel in the high bits of the first byte, the bits past the
    // width 0. `samples` holds (width() * bit_depth + 7) / 8 bytes.
    void draw_packed_row(int y, const std::array<std::uint8_t, 16>& values, int bit_depth,
                         std::span<std::uint8_t> samples) const;

    // The colours that some pixel shows, colour n as bit n.
    std::uint16_t colours_shown() const;

  private:
    int background_of(std::uint8_t attribute) const {
        return ice_ ? attribute >> 4 : (attribute >> 4) & 7;
    }

    CellGrid cells_;
    int spacing_;
    bool ice_;
};

}  // namespace glyphora
