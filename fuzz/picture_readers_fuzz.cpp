// The picture readers of the format table (and the UTF-8 text reader):
// any file is read or refused within the limits it is given, its grid as large as it says;
// binary text written from a decoded picture reads back as the same cells (with a record
// after cells whose end would read as one, as convert writes it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codecs/binary_text.h"
#include "codecs/decoded_picture.h"
#include "codecs/format_table.h"
#include "codecs/sauce.h"
#include "codecs/utf8_text.h"
#include "fuzz_check.h"

namespace {

using namespace glyphora;

// Small pictures keep each input cheap.
constexpr PictureLimits kLimits{200, 200 * 200};

void check_picture(const DecodedPicture& picture) {
    const CellGrid cells = picture.cells();
    FUZZ_CHECK(cells.columns >= 0 && cells.columns <= kLimits.columns);
    FUZZ_CHECK(cells.rows >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows) <=
               kLimits.cells);
    FUZZ_CHECK(cells.bytes.size() ==
               static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows) * 2);
    FUZZ_CHECK(picture.columns >= 0 && picture.rows >= 0);
    FUZZ_CHECK(picture.letter_spacing == 0 || picture.letter_spacing == 8 ||
               picture.letter_spacing == 9);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The readers of the format table, and the UTF-8 one its text row may choose.
    std::vector<PictureReader> readers{read_utf8_text};
    for (const FormatInfo& info : format_table())
        if (info.reader != nullptr) readers.push_back(info.reader);
    const PictureReader read = readers[data[0] % readers.size()];
    const std::span<const std::uint8_t> file(data + 1, size - 1);

    const auto split = split_sauce(file);
    FUZZ_CHECK(split.content.size() <= file.size());
    FUZZ_CHECK(split.content.empty() || split.content.data() == file.data());

    try {
        const DecodedPicture picture = read(file, kLimits);
        check_picture(picture);
        const CellGrid cells = picture.cells();
        if (cells.rows > 0 && cells.columns == kColumns) {
            // Binary text of 80 columns needs no record to be read back, unless its last cells
            // spell one.
            auto written = binary_text_bytes(cells);
            const std::size_t cells_size = written.size();
            if (split_sauce(written).sauce)
                append_sauce(written,
                             {.data_type = sauce_type::kBinaryText, .file_type = kColumns / 2});
            const DecodedPicture again = read_binary_text(written, kLimits);
            check_picture(again);
            FUZZ_CHECK(again.lines_used() == picture.lines_used());
            const auto cells_written = std::span(written).first(cells_size);
            FUZZ_CHECK(std::equal(cells_written.begin(), cells_written.end(),
                                  again.cells().bytes.begin(), again.cells().bytes.end()));
        }
    } catch (const DecodeError&) {
        // not of its format: refused, as it may be
    }
    return 0;
}
