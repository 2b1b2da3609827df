#pragma once

#include <cstdint>
#include <vector>

#include "core/file_bytes.h"
#include "core/palette.h"

namespace glyphora::testing {

// A PNG decoded by libpng to RGB.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    glyphora::Rgb at(int x, int y) const {
        const auto i = static_cast<std::size_t>((y * width + x) * 3);
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// The image, or one of no size when libpng cannot read it.
Pixels decode_png(const FileBytes& file);

}  // namespace glyphora::testing
