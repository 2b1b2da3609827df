/*
 * Renders cells as a PNG image along one of two paths. At full size, CellPixels draws rows of
 * packed palette indices that go straight to the encoder. A picture that has to shrink is drawn as
 * colour numbers and fed to AreaDownscale, which hands its RGB rows to the encoder through a
 * callback. Either way finish comes last, as the encoder throws if rows are lacking.
 */
#include "codecs/png_image.h"

#include <stdexcept>
#include <vector>

#include "codecs/area_downscale.h"
#include "codecs/cell_pixels.h"
#include "codecs/png_encoder.h"

namespace glyphora {

namespace {

// PNG has no depth of 3 bits, so five colours already take 4. The caller counts 16 colours at
// most.
int bit_depth_for(std::size_t colours) {
    if (colours <= 2) return 1;
    if (colours <= 4) return 2;
    return 4;
}

// A palette image of the colours the pixels show, in their colour number order.
FileBytes palette_image(const CellPixels& pixels) {
    const std::uint16_t shown = pixels.colours_shown();
    std::vector<Rgb> palette;
    std::array<std::uint8_t, 16> index_of{};
    for (int colour = 0; colour < 16; ++colour) {
        if ((shown & 1 << colour) == 0) continue;
        // Colours not shown are left out and the indices close up: if only 0, 7 and 15 appear,
        // they become 0, 1 and 2, and 2 bits are enough.
        index_of[colour] = static_cast<std::uint8_t>(palette.size());
        palette.push_back(cell_font().palette[colour]);
    }
    const int bits = bit_depth_for(palette.size());
    PngEncoder encoder({pixels.width(), pixels.height(), bits, palette});
    std::vector<std::uint8_t> samples(encoder.row_bytes());
    for (int y = 0; y < pixels.height(); ++y) {
        pixels.draw_packed_row(y, index_of, bits, samples);
        encoder.add_row(samples);
    }
    return encoder.finish();
}

FileBytes scaled_image(const CellPixels& pixels, ImageSize size) {
    // The empty palette selects RGB samples, since the mean of several pixels can be a colour the
    // palette lacks.
    PngEncoder encoder({size.width, size.height, 8, {}});
    AreaDownscale downscale(
        {pixels.width(), pixels.height()}, size, cell_font().palette,
        [&encoder](std::span<const std::uint8_t> row) { encoder.add_row(row); });
    std::array<std::uint8_t, 16> colour_numbers{};
    for (std::size_t colour = 0; colour < colour_numbers.size(); ++colour)
        colour_numbers[colour] = static_cast<std::uint8_t>(colour);
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(pixels.width()));
    for (int y = 0; y < pixels.height(); ++y) {
        pixels.draw_row(y, colour_numbers, colours);
        downscale.add_row(colours);
    }
    return encoder.finish();
}

}  // namespace

FileBytes png_image_bytes(const CellGrid& cells, const PngOptions& options) {
    if (options.max_size < 0) throw std::invalid_argument("the largest size is negative");
    const CellPixels pixels(cells, options.letter_spacing, options.ice);
    const ImageSize full{pixels.width(), pixels.height()};
    if (options.max_size > 0) {
        const ImageSize size = fit_within(full, options.max_size);
        if (size != full) return scaled_image(pixels, size);
    }
    return palette_image(pixels);
}

}  // namespace glyphora
