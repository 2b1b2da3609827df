/*
 * Decodes a screen image into a blank display memory at the picture store, then copies the lines
 * it covers into a picture grid. A file whose header or data is too short ends in a DecodeError.
 */
#include "codecs/screen_image_readers.h"

#include <algorithm>

#include "core/screen_image_codec.h"

namespace glyphora {

namespace {

// Picture lines 1..lines of the store as the picture.
PictureGrid store_grid(const DisplayMemory& memory, int first_line, int lines,
                       const PictureLimits& limits) {
    PictureGrid grid(kColumns, limits);
    grid.resize(lines);
    const auto bytes = memory.bytes();
    for (int row = 0; row < grid.rows(); ++row) {
        const auto start = bytes.begin() + DisplayMemory::offset_of(0, first_line + row);
        std::copy(start, start + kLineBytes, grid.row_bytes(row).begin());
    }
    return grid;
}

}  // namespace

DecodedPicture read_screen_image_file(std::span<const std::uint8_t> file,
                                      const PictureLimits& limits) {
    const auto header = decode_screen_image_header(file);
    if (!header) throw DecodeError("too short for a screen image");
    DisplayMemory memory;
    // The image may end in the middle of a line; the cells after its end are then blank.
    memory.blank_fill();
    if (!decode_screen_image(file, memory, kPictureStoreOffset))
        throw DecodeError("the image is shorter than its header says");
    // Rounded up, so a partial line counts: 170 bytes at 160 a line give 2 lines.
    const int lines = (header->length + kLineBytes - 1) / kLineBytes;
    DecodedPicture picture;
    picture.grid = store_grid(memory, display_line_of(1), std::min(lines, kPictureLines), limits);
    // An image shorter than one line is as wide as its cells: 100 bytes are 50 columns. The size
    // keeps the full line count, even where the grid is cut.
    picture.set_size(header->length >= kLineBytes ? kColumns : header->length / 2, lines);
    // The store ends after 150 lines; an image that goes on past it loses the rest.
    if (lines > kPictureLines) {
        picture.warnings.push_back("cut to " + std::to_string(kColumns) + " x " +
                                   std::to_string(kPictureLines) + " (the input is " +
                                   std::to_string(kColumns) + " x " + std::to_string(lines) + ")");
    }
    return picture;
}

}  // namespace glyphora
