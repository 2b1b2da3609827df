/*
 * Converts between display memory and the byte form of a screen image. Both encoders start from
 * the same header function, and every reader goes through decode_screen_image_header, which
 * settles that seven bytes are there before any field is read. Addresses outside display memory
 * are cut by inside_memory, so memory is touched only within its bounds.
 */
#include "core/screen_image_codec.h"

#include <algorithm>

namespace glyphora {

namespace {

// The fields lie after the marker at byte 0, two bytes each. They must match the order in which
// encode_screen_image_header appends them.
constexpr int kSegmentField = 1;
constexpr int kOffsetField = 3;
constexpr int kLengthField = 5;

// The low byte goes first: 0xB800 is stored as 0x00, 0xB8. Higher bits are dropped by the masks.
void append_word(FileBytes& out, int word) {
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
}

// The bytes are unsigned, so the result is 0 to 65535 and never negative. The caller must have
// checked that `at` + 1 lies inside the span.
int word_at(std::span<const std::uint8_t> bytes, int at) {
    const auto index = static_cast<std::size_t>(at);
    return bytes[index] | (bytes[index + 1] << 8);
}

// The part of [first, first + length) that lies inside display memory.
struct Stretch {
    int first = 0;
    int length = 0;
};

Stretch inside_memory(int first, int length) {
    const int begin = std::clamp(first, 0, kDisplayBytes);
    // The lower bound is `begin`, so a stretch wholly outside memory gets length 0, not a negative
    // one. With first -10 and length 30, begin is 0 and end is 20, provided memory is that long.
    const int end = std::clamp(first + length, begin, kDisplayBytes);
    return {begin, end - begin};
}

}  // namespace

FileBytes encode_screen_image_header(const ScreenImageHeader& header) {
    FileBytes out;
    out.reserve(kScreenImageHeaderBytes);
    out.push_back(kScreenImageMarker);
    append_word(out, header.segment);
    append_word(out, header.offset);
    append_word(out, header.length);
    return out;
}

std::optional<ScreenImageHeader> decode_screen_image_header(std::span<const std::uint8_t> image) {
    if (image.size() < kScreenImageHeaderBytes) return std::nullopt;
    return ScreenImageHeader{word_at(image, kSegmentField), word_at(image, kOffsetField),
                             word_at(image, kLengthField)};
}

FileBytes encode_screen_image(const ScreenImageHeader& header, std::span<const std::uint8_t> data) {
    FileBytes out = encode_screen_image_header(header);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

FileBytes encode_screen_image(const DisplayMemory& memory, int segment, int offset, int length) {
    FileBytes out = encode_screen_image_header({segment, offset, length});
    out.reserve(out.size() + static_cast<std::size_t>(std::max(length, 0)));
    const auto inside = inside_memory(offset, length);
    const auto bytes = memory.bytes();
    out.insert(out.end(), bytes.begin() + inside.first,
               bytes.begin() + inside.first + inside.length);
    // The parity of the address, not the position in the image, decides between character and
    // attribute, so an odd offset still keeps the two in step.
    for (int at = inside.first + inside.length; at < offset + length; ++at)
        out.push_back(at % 2 == 0 ? kBlankCharacter : kBlankFillAttribute);
    return out;
}

bool decode_screen_image(std::span<const std::uint8_t> image, DisplayMemory& memory,
                         int destination) {
    const auto header = decode_screen_image_header(image);
    if (!header) return false;
    const auto data = image.subspan(kScreenImageHeaderBytes);
    // The smaller of what the file holds and what its header promises: extra bytes after the data
    // are ignored, and a short file is not read past its end.
    const int held = static_cast<int>(std::min<std::size_t>(data.size(), header->length));
    // For destination -10 and 30 bytes held this gives first 0 and length 20, and the copy starts
    // at data byte 10.
    const auto fits = inside_memory(destination, held);
    // Bytes that would land before the start of memory are skipped, not shifted.
    std::copy_n(data.begin() + (fits.first - destination), fits.length,
                memory.bytes().begin() + fits.first);
    // Judged by the file alone. Data cut off at the edge of display memory does not make the image
    // a short one.
    return data.size() >= static_cast<std::size_t>(header->length);
}

bool is_picture_store_image(std::span<const std::uint8_t> bytes) {
    const auto header = decode_screen_image_header(bytes);
    // The size is compared first, so bytes[0] is not read from an empty span. The segment is left
    // out of the test, so it does not matter which display kind the picture came from.
    return bytes.size() == kPictureStoreImageBytes && bytes[0] == kScreenImageMarker && header &&
           header->offset == kPictureStoreOffset && header->length == kPictureStoreBytes;
}

}  // namespace glyphora
