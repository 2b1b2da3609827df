/*
 * Draws the rows of cells as pixel rows, either one byte a pixel or packed at 1, 2 or 4 bits, and
 * finds which colours the picture shows. Both drawing methods turn a pixel row into a cell row and
 * a line of the glyph, then choose between the foreground and background values of each cell. The
 * caller supplies those values for the 16 colours, so the same cells can be drawn with any
 * numbering.
 */
#include "codecs/cell_pixels.h"

#include <climits>
#include <stdexcept>

namespace glyphora {

namespace {

constexpr int kNinthColumn = 9;
constexpr int kWidestRow = 1 << kNinthColumn;  // the 9-pixel rows of glyph pixels

// A row of up to 9 glyph pixels (the leftmost in the high bit) with each pixel widened to
// `bit_depth` bits: all ones where it is set.
using WidenedRows = std::array<std::uint64_t, kWidestRow>;

// Spreads each bit over bit_depth bits by trying every 9-bit row: at depth 2, the row 101 becomes
// 110011. The results serve as masks that select whole pixels at once.
constexpr WidenedRows widened_rows(int bit_depth) {
    WidenedRows rows{};
    const std::uint64_t ones = (std::uint64_t{1} << bit_depth) - 1;
    for (int row = 0; row < kWidestRow; ++row) {
        for (int pixel = 0; pixel < kNinthColumn; ++pixel)
            if ((row & 1 << pixel) != 0) rows[row] |= ones << (pixel * bit_depth);
    }
    return rows;
}

constexpr std::array<WidenedRows, 3> kWidenedRows = {widened_rows(1), widened_rows(2),
                                                     widened_rows(4)};

const WidenedRows& widened_rows_of(int bit_depth) {
    switch (bit_depth) {
        case 1:
            return kWidenedRows[0];
        case 2:
            return kWidenedRows[1];
        case 4:
            return kWidenedRows[2];
        default:
            throw std::invalid_argument("packed samples are of 1, 2 or 4 bits");
    }
}

// The bits of a glyph row that a cell `spacing` pixels wide shows.
constexpr std::uint16_t shown_bits(int spacing) {
    // Bit 0 is the ninth pixel, which an 8-pixel cell never shows.
    return spacing == kNinthColumn ? 0x1FF : 0x1FE;
}

}  // namespace

CellPixels::CellPixels(const CellGrid& cells, int letter_spacing, bool ice)
    : cells_(cells), spacing_(letter_spacing), ice_(ice) {
    if (letter_spacing != 8 && letter_spacing != kNinthColumn)
        throw std::invalid_argument("the letter spacing is 8 or 9 pixels");
    if (cells.columns <= 0 || cells.rows <= 0)
        throw std::runtime_error("a picture without cells has no image");
    // Dividing the limit avoids the overflow that multiplying could cause, and keeps the pixel
    // width and height within int.
    if (cells.columns > INT_MAX / spacing_ || cells.rows > INT_MAX / kGlyphRows)
        throw std::runtime_error("the picture is too large for a PNG image");
    if (cells.bytes.size() <
        static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows) * 2)
        throw std::invalid_argument("the cells are fewer than the picture's size");
}

// The span needs room for a byte for each pixel of the row, and y must lie within the picture.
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
        // Column 0 tests bit 8, the leftmost pixel. At a spacing of 8 the loop stops before bit 0,
        // so the ninth column is left out.
        for (int column = 0; column < spacing_; ++column)
            *out++ = (bits & (0x100 >> column)) != 0 ? foreground : background;
    }
}

// Builds each cell's pixels as one integer instead of pixel by pixel. Each of the values in use
// must fit in bit_depth bits, or its copies would run into neighbouring pixels.
void CellPixels::draw_packed_row(int y, const std::array<std::uint8_t, 16>& values, int bit_depth,
                                 std::span<std::uint8_t> samples) const {
    const WidenedRows& widened = widened_rows_of(bit_depth);
    // The size is rounded up to whole bytes: one 9-pixel cell at 1 bit takes 2. It must match
    // exactly because the loop writes through a bare pointer.
    if (samples.size() !=
        (static_cast<std::size_t>(width()) * static_cast<std::size_t>(bit_depth) + 7) / 8)
        throw std::invalid_argument("not the size of a row of samples");
    const int row = y / kGlyphRows;
    const int line = y % kGlyphRows;
    const auto& glyphs = cell_font().glyphs;
    const int cell_bits = spacing_ * bit_depth;
    const std::uint64_t cell_mask = (std::uint64_t{1} << cell_bits) - 1;
    // A colour number in every pixel of a cell is the number times this.
    std::uint64_t every_pixel = 0;
    // With 8 pixels of 2 bits this gives 0x5555, and colour 2 times that is 0xAAAA, a 2 in every
    // pixel.
    for (int pixel = 0; pixel < spacing_; ++pixel)
        every_pixel |= std::uint64_t{1} << (pixel * bit_depth);
    const int drop = kNinthColumn - spacing_;  // the ninth column, where the cell lacks it
    std::uint8_t* out = samples.data();
    std::uint64_t pending = 0;  // bits not yet written, the latest in the low bits
    int pending_bits = 0;
    for (int x = 0; x < cells_.columns; ++x) {
        const std::uint8_t attribute = cells_.attribute(x, row);
        // Shifting out bit 0 at a spacing of 8 lines up the remaining 8 pixels with the low end of
        // the cell.
        const std::uint64_t set = widened[glyphs[cells_.glyph(x, row)][line] >> drop];
        const std::uint64_t foreground = values[attribute & 0x0F] * every_pixel;
        const std::uint64_t background = values[background_of(attribute)] * every_pixel;
        // The mask picks foreground where pixels are set and background elsewhere. A cell has at
        // most 9 * 4 = 36 bits and at most 7 are waiting, so 64 bits are enough; bits already
        // written just move up and are cut off by the cast to a byte.
        pending = pending << cell_bits | ((set & foreground) | (~set & background & cell_mask));
        pending_bits += cell_bits;
        while (pending_bits >= 8) {
            pending_bits -= 8;
            *out++ = static_cast<std::uint8_t>(pending >> pending_bits);
        }
    }
    // The remaining pixels go to the high end of the last byte, with zeros after them.
    if (pending_bits > 0) *out = static_cast<std::uint8_t>(pending << (8 - pending_bits));
}

// Returns a mask in which bit n is set if colour n appears in at least one pixel. Attributes alone
// would not do, as a glyph without set pixels never shows its foreground.
std::uint16_t CellPixels::colours_shown() const {
    // Whether each glyph shows its foreground (some pixel set) and its background (some not).
    const std::uint16_t shown = shown_bits(spacing_);
    std::array<bool, kGlyphCount> inked{};
    std::array<bool, kGlyphCount> bare{};
    // Examining the glyphs once leaves two table lookups for each cell. The spacing matters: a row
    // of 0x1FE is solid at 8 pixels but shows background in the ninth column at 9.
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
