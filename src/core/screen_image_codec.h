#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/display_kind.h"
#include "core/display_memory.h"
#include "core/file_bytes.h"

namespace glyphora {

// The binary screen image: 0xFD, then segment, offset and length as little-endian words,
// then `length` bytes of display memory.
inline constexpr int kScreenImageHeaderBytes = 7;
inline constexpr int kScreenImageMarker = 0xFD;
inline constexpr int kColourSegment = 0xB800;
inline constexpr int kMonochromeSegment = 0xB000;
inline constexpr int kLargestScreenImageLength = 0xFFFF;

constexpr int segment_of(DisplayKind kind) {
    return kind == DisplayKind::kMonochrome ? kMonochromeSegment : kColourSegment;
}

struct ScreenImageHeader {
    int segment = kColourSegment;
    int offset = 0;
    int length = 0;
    bool operator==(const ScreenImageHeader&) const = default;
};

// The seven header bytes; fields are taken modulo 65536.
FileBytes encode_screen_image_header(const ScreenImageHeader& header);

// The header at the start of `image`; none when fewer than seven bytes are there. The
// marker byte is not checked, as the loader never did.
std::optional<ScreenImageHeader> decode_screen_image_header(std::span<const std::uint8_t> image);

// A whole image of `length` bytes of memory from `offset`; bytes past the end of display
// memory are written as blank cells (32 in 0x0F).
FileBytes encode_screen_image(const DisplayMemory& memory, int segment, int offset, int length);

// The same header before arbitrary data, for images whose data is not one stretch of memory.
FileBytes encode_screen_image(const ScreenImageHeader& header, std::span<const std::uint8_t> data);

// Copies an image's data into memory from `destination` on, as much of it as the file holds
// and as fits in display memory; the stored offset is ignored. False when the image is
// shorter than its header says (what it holds is copied even then).
bool decode_screen_image(std::span<const std::uint8_t> image, DisplayMemory& memory,
                         int destination);

// An image of the whole picture store, as the shell's parking file and the rescue files hold it.
inline constexpr std::size_t kPictureStoreImageBytes = kScreenImageHeaderBytes + kPictureStoreBytes;
bool is_picture_store_image(std::span<const std::uint8_t> bytes);

// The most bytes a decode ever looks at: the header and the longest data.
inline constexpr std::size_t kLargestScreenImageBytes =
    kScreenImageHeaderBytes + kLargestScreenImageLength;

}  // namespace glyphora
