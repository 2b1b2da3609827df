// The picture readers (ANSI with SAUCE, XBin, binary text, UTF-8 text, BANNER, DMP, ASCII):
// any file is read or refused without writing outside the picture store, with sizes in
// range; binary text written from a decoded picture reads back as the same cells (with a
// record after cells whose end would read as one).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/ansi_reader.h"
#include "codecs/binary_text.h"
#include "codecs/decoded_picture.h"
#include "codecs/sauce.h"
#include "codecs/screen_image_readers.h"
#include "codecs/utf8_text.h"
#include "codecs/xbin_reader.h"
#include "fuzz_check.h"

namespace {

using namespace glyphora;

using Reader = DecodedPicture (*)(std::span<const std::uint8_t>);
constexpr Reader kReaders[] = {read_ansi,   read_xbin, read_binary_text, read_utf8_text,
                               read_banner, read_dmp,  read_ascii};

void check_picture(const DecodedPicture& picture) {
    const DecodedPicture fresh;
    const auto bytes = picture.memory.bytes();
    FUZZ_CHECK(std::equal(bytes.begin(), bytes.begin() + kPictureStoreOffset,
                          fresh.memory.bytes().begin()));
    FUZZ_CHECK(picture.lines_used >= 0 && picture.lines_used <= kPictureLines);
    FUZZ_CHECK(picture.columns >= 0 && picture.rows >= 0);
    FUZZ_CHECK(picture.letter_spacing == 0 || picture.letter_spacing == 8 ||
               picture.letter_spacing == 9);
}

bool same_store(const DisplayMemory& left, const DisplayMemory& right, int lines) {
    const auto a = left.bytes().subspan(kPictureStoreOffset, lines * kLineBytes);
    const auto b = right.bytes().subspan(kPictureStoreOffset, lines * kLineBytes);
    return std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Reader read = kReaders[data[0] % std::size(kReaders)];
    const std::span<const std::uint8_t> file(data + 1, size - 1);

    const auto split = split_sauce(file);
    FUZZ_CHECK(split.content.size() <= file.size());
    FUZZ_CHECK(split.content.empty() || split.content.data() == file.data());

    try {
        const DecodedPicture picture = read(file);
        check_picture(picture);
        if (picture.lines_used > 0) {
            const SaveRange all{1, picture.lines_used};
            auto written = binary_text_bytes(picture.memory, all);
            FUZZ_CHECK(written.size() == static_cast<std::size_t>(all.line_count()) * kLineBytes);
            // Cells whose end reads as a SAUCE record need a real one after them, as convert
            // writes it.
            if (split_sauce(written).sauce)
                append_sauce(written,
                             {.data_type = sauce_type::kBinaryText, .file_type = kColumns / 2});
            const DecodedPicture again = read_binary_text(written);
            check_picture(again);
            FUZZ_CHECK(again.lines_used == picture.lines_used);
            FUZZ_CHECK(same_store(picture.memory, again.memory, picture.lines_used));
        }
    } catch (const DecodeError&) {
        // not of its format: refused, as it may be
    }
    return 0;
}
