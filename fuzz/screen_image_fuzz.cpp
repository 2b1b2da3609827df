// The screen image codec: decoding any bytes writes exactly the image's data, as far as the
// file holds it and display memory reaches, and nothing else; an encoded image decodes to the
// bytes it was made of.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/display_memory.h"
#include "core/screen_image_codec.h"
#include "fuzz_check.h"

namespace {

using namespace glyphora;

void fill_pattern(DisplayMemory& memory) {
    auto bytes = memory.bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int destination = (data[0] | (data[1] << 8)) % (kDisplayBytes + 1);
    const std::span<const std::uint8_t> image(data + 2, size - 2);

    DisplayMemory memory;
    fill_pattern(memory);
    DisplayMemory untouched;
    fill_pattern(untouched);
    const bool complete = decode_screen_image(image, memory, destination);
    const auto header = decode_screen_image_header(image);
    FUZZ_CHECK(header.has_value() == (image.size() >= kScreenImageHeaderBytes));
    if (!header) {
        FUZZ_CHECK(!complete);
        FUZZ_CHECK(
            std::equal(memory.bytes().begin(), memory.bytes().end(), untouched.bytes().begin()));
        return 0;
    }
    FUZZ_CHECK(header->length >= 0 && header->length <= kLargestScreenImageLength);
    const std::size_t held =
        std::min<std::size_t>(image.size() - kScreenImageHeaderBytes, header->length);
    FUZZ_CHECK(complete == (held == static_cast<std::size_t>(header->length)));
    const std::size_t copied =
        std::min<std::size_t>(held, static_cast<std::size_t>(kDisplayBytes - destination));
    for (std::size_t i = 0; i < static_cast<std::size_t>(kDisplayBytes); ++i) {
        const bool written = i >= static_cast<std::size_t>(destination) &&
                             i < static_cast<std::size_t>(destination) + copied;
        const std::uint8_t expected =
            written ? image[kScreenImageHeaderBytes + i - destination] : untouched.bytes()[i];
        FUZZ_CHECK(memory.bytes()[i] == expected);
    }

    // Encoding what is now in memory and decoding it elsewhere gives the same bytes.
    const int length = header->length;
    const auto encoded = encode_screen_image(memory, header->segment, destination, length);
    FUZZ_CHECK(encoded.size() == kScreenImageHeaderBytes + static_cast<std::size_t>(length));
    const auto encoded_header = decode_screen_image_header(encoded);
    FUZZ_CHECK(encoded_header && encoded_header->segment == header->segment &&
               encoded_header->offset == destination && encoded_header->length == length);
    DisplayMemory copy;
    FUZZ_CHECK(decode_screen_image(encoded, copy, destination));
    const std::size_t inside =
        std::min<std::size_t>(length, static_cast<std::size_t>(kDisplayBytes - destination));
    FUZZ_CHECK(std::equal(memory.bytes().begin() + destination,
                          memory.bytes().begin() + destination + inside,
                          copy.bytes().begin() + destination));
    // Past the end of memory the image holds blank cells.
    for (std::size_t i = kScreenImageHeaderBytes + inside; i < encoded.size(); ++i) {
        const std::size_t at = destination + (i - kScreenImageHeaderBytes);
        FUZZ_CHECK(encoded[i] == (at % 2 == 0 ? kBlankCharacter : kBlankFillAttribute));
    }
    return 0;
}
