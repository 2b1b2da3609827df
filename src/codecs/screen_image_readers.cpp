#include "codecs/screen_image_readers.h"

#include <algorithm>

#include "codecs/ascii_decoder.h"
#include "core/screen_image_codec.h"

namespace glyphora {

namespace {

constexpr int kTextAttribute = kBlankFillAttribute;
constexpr int kUntouchedAttribute = kTextAttribute ^ 0xFF;

DecodedPicture read_screen_image(std::span<const std::uint8_t> file) {
    const auto header = decode_screen_image_header(file);
    if (!header) throw DecodeError("too short for a screen image");
    DecodedPicture picture;
    if (!decode_screen_image(file, picture.memory, kPictureStoreOffset))
        throw DecodeError("the image is shorter than its header says");
    const int lines = (header->length + kLineBytes - 1) / kLineBytes;
    picture.set_size(header->length >= kLineBytes ? kColumns : header->length / 2, lines);
    return picture;
}

}  // namespace

DecodedPicture read_banner(std::span<const std::uint8_t> file) {
    return read_screen_image(file);
}

DecodedPicture read_dmp(std::span<const std::uint8_t> file) {
    return read_screen_image(file);
}

DecodedPicture read_ascii(std::span<const std::uint8_t> file) {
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
    const auto from = scratch.bytes();
    std::copy_n(from.begin(), std::min(rows, kPictureLines) * kLineBytes,
                picture.memory.bytes().begin() + kPictureStoreOffset);
    picture.set_size(rows > 0 ? kColumns : 0, rows);
    return picture;
}

}  // namespace glyphora
