// The ASCII import decoder: any file, decoded whole or fed in pieces of any size, gives the
// same picture, leaves the lines above its first line alone and writes its one attribute.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/ascii_decoder.h"
#include "core/display_memory.h"
#include "fuzz_check.h"

namespace {

using namespace glyphora;

constexpr std::size_t kHeader = 3;  // first line, attribute, piece size

void fill_pattern(DisplayMemory& memory) {
    auto bytes = memory.bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return 0;
    const int first_line = data[0] % kDisplayLines;
    const int attribute = data[1];
    const std::size_t piece = data[2] % 97 + 1;
    const std::span<const std::uint8_t> file(data + kHeader, size - kHeader);

    DisplayMemory before;
    fill_pattern(before);
    DisplayMemory whole;
    fill_pattern(whole);
    decode_ascii(file, whole, first_line, attribute);

    DisplayMemory pieces;
    fill_pattern(pieces);
    AsciiDecoder decoder(pieces, first_line, attribute);
    bool wants_more = true;
    for (std::size_t at = 0; at < file.size(); at += piece) {
        const bool wanted = decoder.feed(file.subspan(at, std::min(piece, file.size() - at)));
        FUZZ_CHECK(wants_more || !wanted);  // once ended, it stays ended
        wants_more = wanted;
    }
    FUZZ_CHECK(std::equal(whole.bytes().begin(), whole.bytes().end(), pieces.bytes().begin()));

    const std::size_t first_offset =
        static_cast<std::size_t>(DisplayMemory::offset_of(0, first_line));
    FUZZ_CHECK(std::equal(before.bytes().begin(), before.bytes().begin() + first_offset,
                          whole.bytes().begin()));
    for (std::size_t i = first_offset + 1; i < static_cast<std::size_t>(kDisplayBytes); i += 2) {
        FUZZ_CHECK(whole.bytes()[i] == before.bytes()[i] || whole.bytes()[i] == attribute);
    }
    return 0;
}
