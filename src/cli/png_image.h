#pragma once

#include "codecs/cell_grid.h"
#include "core/file_bytes.h"

namespace glyphora {

struct PngOptions {
    int letter_spacing = 8;  // 8 or 9 pixels
    bool ice = false;        // blink as bright backgrounds
    int max_size = 0;        // the longest side in pixels, 0 for no limit
};

// The cells rendered by libansilove with its code page 437 font, as PNG file bytes, as wide
// as the grid. Without iCE, blinking cells show their plain background. Fails with
// std::runtime_error.
FileBytes png_image_bytes(const CellGrid& cells, const PngOptions& options);

}  // namespace glyphora
