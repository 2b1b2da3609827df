#include "codecs/cell_pixels.h"

#include <climits>
#include <stdexcept>

namespace glyphora {

namespace {

constexpr int kNinthColumn = 9;

// The bits of a glyph row that a cell `spacing` pixels wide shows.
constexpr std::uint16_t shown_bits(int spacing) {
    return spacing == kNinthColumn ? 0x1FF : 0x1FE;
}

}  // namespace

CellPixels::CellPixels(const CellGrid& cells, int letter_spacing, bool ice)
    : cells_(cells), spacing_(letter_spacing), ice_(ice) {
    if (letter_spacing != 8 && letter_spacing != kNinthColumn)
        throw std::invalid_argument("the letter spacing is 8 or 9 pixels");
    if (cells.columns <= 0 || cells.rows <= 0)
        throw std::invalid_argument("a picture without cells has no image");
    if (cells.columns > INT_MAX / spacing_ || cells.rows > INT_MAX / kGlyphRows)
        throw std::invalid_argument("the picture is too large for an image");
    if (cells.bytes.size() <
        static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows) * 2)
        throw std::invalid_argument("the cells are fewer than the picture's size");
}

void CellPixels::draw_row(int y, const std::array<std::uint8_t, 16>& values,
                          std::span<std::uint8_t> pixels) const {
    const int row = y / kGlyphRows;
    const int line = y % kGlyphRows;
    const auto& glyphs = cell_font().glyphs;
    std::uint8_t* out = pixels.data();
    for (int x = 0; x < cells_.columns; ++x) {
        const std::uint8_t attribute = cells_.attribute(x, row);
        const std::uint8_t foreground = values[attribute & 0x0F];
        const std::uint8_t background = values[background_of(attribute)];
        const std::uint16_t bits = glyphs[cells_.glyph(x, row)][line];
        for (int column = 0; column < spacing_; ++column)
            *out++ = (bits & (0x100 >> column)) != 0 ? foreground : background;
    }
}

std::uint16_t CellPixels::colours_shown() const {
    // Whether each glyph shows its foreground (some pixel set) and its background (some not).
    const std::uint16_t shown = shown_bits(spacing_);
    std::array<bool, kGlyphCount> inked{};
    std::array<bool, kGlyphCount> bare{};
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        for (const std::uint16_t bits : cell_font().glyphs[glyph]) {
            inked[glyph] = inked[glyph] || (bits & shown) != 0;
            bare[glyph] = bare[glyph] || (bits & shown) != shown;
        }
    }
    std::uint16_t colours = 0;
    for (int row = 0; row < cells_.rows; ++row) {
        for (int x = 0; x < cells_.columns; ++x) {
            const std::uint8_t glyph = cells_.glyph(x, row);
            const std::uint8_t attribute = cells_.attribute(x, row);
            if (inked[glyph])
                colours = static_cast<std::uint16_t>(colours | 1 << (attribute & 0x0F));
            if (bare[glyph])
                colours = static_cast<std::uint16_t>(colours | 1 << background_of(attribute));
        }
    }
    return colours;
}

}  // namespace glyphora
