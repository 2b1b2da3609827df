#pragma once

#include "codecs/save_range.h"

namespace glyphora {

struct PngLook {
    int letter_spacing = 8;  // 8 or 9 pixels
    bool ice = false;        // blink as bright backgrounds
};

// The range rendered by libansilove with its code page 437 font, as PNG file bytes.
// Without iCE, blinking cells show their plain background. Fails with std::runtime_error.
FileBytes png_image_bytes(const DisplayMemory& memory, SaveRange range, PngLook look);

}  // namespace glyphora
