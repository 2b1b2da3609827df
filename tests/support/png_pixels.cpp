/*
 * Decodes PNG bytes with libpng in two steps, header and then pixels; a failure in either, as with
 * an empty or unreadable file, gives an empty result.
 */
#include "support/png_pixels.h"

#include <png.h>

#include <fstream>
#include <iterator>

namespace glyphora::testing {

PngPixels decode_png(const FileBytes& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    // Must be set before the size is computed and the pixels are read, since both depend on the
    // format.
    image.format = PNG_FORMAT_RGB;
    PngPixels pixels{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    pixels.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) return {};
    return pixels;
}

PngPixels decode_png_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return decode_png(FileBytes{std::istreambuf_iterator<char>(in), {}});
}

}  // namespace glyphora::testing
