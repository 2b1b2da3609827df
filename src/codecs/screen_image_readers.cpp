#include "codecs/screen_image_readers.h"

#include <algorithm>

#include "codecs/ascii_decoder.h"
#include "core/screen_image_codec.h"

namespace glyphora {

namespace {

constexpr int kTextAttribute = kBlankFillAttribute;
constexpr int kUntouchedAttribute = kTextAttribute ^ 0xFF;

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
    memory.blank_fill();
    if (!decode_screen_image(file, memory, kPictureStoreOffset))
        throw DecodeError("the image is shorter than its header says");
    const int lines = (header->length + kLineBytes - 1) / kLineBytes;
    DecodedPicture picture;
    picture.grid = store_grid(memory, display_line_of(1), std::min(lines, kPictureLines), limits);
    picture.set_size(header->length >= kLineBytes ? kColumns : header->length / 2, lines);
    // The store ends after 150 lines; an image that goes on past it loses the rest.
    if (lines > kPictureLines) {
        picture.warnings.push_back("cut to " + std::to_string(kColumns) + " x " +
                                   std::to_string(kPictureLines) + " (the input is " +
                                   std::to_string(kColumns) + " x " + std::to_string(lines) + ")");
    }
    return picture;
}

DecodedPicture read_ascii(std::span<const std::uint8_t> file, const PictureLimits& limits) {
    // The import is decoded from display line 0, so that its 199-line limit leaves room for
    // the whole picture and what runs past it; lines it touched are told by their attribute.
    DisplayMemory scratch;
    scratch.fill_cells(0, kBlankCharacter, kUntouchedAttribute);
    decode_ascii(file, scratch, 0, kTextAttribute);
    int rows = 0;
    for (int line = 0; line < kDisplayLines; ++line) {
        for (int x = 0; x < kColumns; ++x) {
            if (scratch.read_attr(x, line) == kTextAttribute) rows = line + 1;
        }
    }
    DecodedPicture picture;
    picture.grid = store_grid(scratch, 0, rows, limits);
    picture.set_size(rows > 0 ? kColumns : 0, rows);
    return picture;
}

}  // namespace glyphora
