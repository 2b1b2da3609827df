#pragma once

#include "codecs/cell_grid.h"
#include "core/file_bytes.h"

namespace glyphora {

struct PngOptions {
    int letter_spacing = 8;  // 8 or 9 pixels
    bool ice = false;        // blink as bright backgrounds
    int max_size = 0;        // when above 0, the image is scaled down to fit max_size x max_size
};

// The cells as a PNG image, pixel for pixel as libansilove renders them as binary text
// (font and palette in codecs/cell_font.h): a palette image of the fewest bits that hold
// its colours. Without iCE, blinking cells show their plain background. Scaled down to
// max_size, it is an RGB image with the cells' aspect, each pixel the mean of its area.
// Fails with std::invalid_argument for another spacing or a negative max_size, and with
// std::runtime_error for no cells or a picture too large for an image.
FileBytes png_image_bytes(const CellGrid& cells, const PngOptions& options);

}  // namespace glyphora
