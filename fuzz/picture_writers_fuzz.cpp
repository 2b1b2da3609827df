// The picture writers on any picture and range: ANSI art of a picture without control
// characters reads back as the same cells, with or without a SAUCE record after it; a BANNER
// image decodes to the whole store; every other format has the size its form gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/ansi_export.h"
#include "codecs/ansi_reader.h"
#include "codecs/decoded_picture.h"
#include "codecs/editor_page.h"
#include "codecs/picture_encoders.h"
#include "codecs/plain_export.h"
#include "codecs/sauce.h"
#include "core/screen_image_codec.h"
#include "fuzz_check.h"

namespace {

using namespace glyphora;

// Picture lines `range` of `memory` equal lines 1.. of `other`.
bool same_lines(const DisplayMemory& memory, SaveRange range, const DisplayMemory& other) {
    const auto a =
        memory.bytes().subspan(DisplayMemory::offset_of(0, display_line_of(range.first)),
                               static_cast<std::size_t>(range.line_count()) * kLineBytes);
    const auto b = other.bytes().subspan(kPictureStoreOffset, a.size());
    return std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int first = data[0] % kPictureLines + 1;
    const int last = first + data[1] % (kPictureLines - first + 1);
    const SaveRange range{first, last};
    const std::span<const std::uint8_t> cells(data + 2, size - 2);

    // The picture: the cells repeated over the store; characters below 32 (which the ANSI form
    // writes raw, so a reader acts on them) become blanks.
    DisplayMemory memory;
    for (int at = 0; at < kPictureStoreBytes; ++at) {
        std::uint8_t byte = cells[static_cast<std::size_t>(at) % cells.size()];
        if (at % 2 == 0 && byte < 32) byte = ' ';
        memory.set_byte(kPictureStoreOffset + at, byte);
    }

    const FileBytes ansi = ansi_file_bytes(store_lines(memory, range));
    const DecodedPicture read = read_ansi(ansi);
    FUZZ_CHECK(read.lines_used() == range.line_count());
    FUZZ_CHECK(same_lines(memory, range, editor_page_memory(read.cells())));

    FileBytes with_sauce = ansi;
    append_sauce(with_sauce, {.title = "T", .info1 = kColumns, .info2 = range.line_count()},
                 ansi.size());
    const auto split = split_sauce(with_sauce);
    FUZZ_CHECK(split.sauce && split.sauce->info2 == range.line_count());
    FUZZ_CHECK(split.content.size() == ansi.size());
    FUZZ_CHECK(same_lines(memory, range, editor_page_memory(read_ansi(with_sauce).cells())));

    const EncodeRequest request{memory, range, "PIC", kColourSegment};
    DisplayMemory banner;
    FUZZ_CHECK(decode_screen_image(encode_banner(request), banner, kPictureStoreOffset));
    FUZZ_CHECK(same_lines(memory, {1, kPictureLines}, banner));
    FUZZ_CHECK(encode_dmp(request).size() == kScreenImageHeaderBytes + kScreenBytes);
    FUZZ_CHECK(encode_ascii(request).size() ==
               static_cast<std::size_t>(range.line_count()) * (kColumns + 2));
    FUZZ_CHECK(encode_cnv(request).size() == static_cast<std::size_t>(kCnvLines) * kColumns);
    for (const PictureEncoder encode : {encode_c, encode_pascal, encode_assembler}) {
        const FileBytes source = encode(request);
        FUZZ_CHECK(std::search(source.begin(), source.end(), request.typed_name.begin(),
                               request.typed_name.end()) != source.end());
    }
    return 0;
}
