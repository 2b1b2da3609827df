#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/file_bytes.h"
#include "core/palette.h"

namespace glyphora::testing {

// A PNG image's pixels as RGB rows, decoded by libpng; width 0 when libpng refused it.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    glyphora::Rgb at(int x, int y) const {
        const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

PngPixels decode_png(const FileBytes& file);
PngPixels decode_png_file(const std::filesystem::path& file);

}  // namespace glyphora::testing
