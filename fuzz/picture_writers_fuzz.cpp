// The save dialog's encoders of the format table on any picture and range: ANSI art of a
// picture without control characters reads back as the same cells, with or without a SAUCE
// record after it; a BANNER image decodes to the whole store; every other format has the
// size its form gives. Each input runs one encoder (its first byte picks it) on a few lines
// anywhere in the picture, so that each is cheap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codecs/ansi_reader.h"
#include "codecs/cell_grid.h"
#include "codecs/decoded_picture.h"
#include "codecs/format_table.h"
#include "codecs/plain_export.h"
#include "codecs/sauce.h"
#include "core/screen_image_codec.h"
#include "fuzz_check.h"

namespace {

using namespace glyphora;

constexpr int kMostLines = 4;

// Picture lines `range` of `memory` equal lines 1.. of `other`.
bool same_lines(const DisplayMemory& memory, SaveRange range, const DisplayMemory& other) {
    const auto a =
        memory.bytes().subspan(DisplayMemory::offset_of(0, display_line_of(range.first)),
                               static_cast<std::size_t>(range.line_count()) * kLineBytes);
    const auto b = other.bytes().subspan(kPictureStoreOffset, a.size());
    return std::equal(a.begin(), a.end(), b.begin());
}

// Picture lines `range` of `memory` are the rows of `cells`.
bool same_cells(const DisplayMemory& memory, SaveRange range, const CellGrid& cells) {
    const auto lines =
        memory.bytes().subspan(DisplayMemory::offset_of(0, display_line_of(range.first)),
                               static_cast<std::size_t>(range.line_count()) * kLineBytes);
    return cells.columns == kColumns && cells.rows == range.line_count() &&
           std::equal(lines.begin(), lines.end(), cells.bytes.begin(), cells.bytes.end());
}

void check_ansi(const FileBytes& ansi, const DisplayMemory& memory, SaveRange range) {
    FUZZ_CHECK(same_cells(memory, range, read_ansi(ansi).cells()));
    FileBytes with_sauce = ansi;
    append_sauce(with_sauce, {.title = "T", .info1 = kColumns, .info2 = range.line_count()},
                 ansi.size());
    const auto split = split_sauce(with_sauce);
    FUZZ_CHECK(split.sauce && split.sauce->info2 == range.line_count());
    FUZZ_CHECK(split.content.size() == ansi.size());
    FUZZ_CHECK(same_cells(memory, range, read_ansi(with_sauce).cells()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::vector<const FormatInfo*> saved;
    for (const FormatInfo& info : format_table())
        if (info.page_encoder != nullptr) saved.push_back(&info);
    const FormatInfo& info = *saved[data[0] % saved.size()];
    const int first = data[1] % kPictureLines + 1;
    const int last = std::min(first + data[2] % kMostLines, kPictureLines);
    const SaveRange range{first, last};
    const std::span<const std::uint8_t> cells(data + 3, size - 3);

    // The range's lines hold the cells, repeated; characters below 32 (which the ANSI form
    // writes raw, so a reader acts on them) become blanks.
    DisplayMemory memory;
    const int start = DisplayMemory::offset_of(0, display_line_of(first));
    for (int at = 0; at < range.line_count() * kLineBytes; ++at) {
        std::uint8_t byte = cells[static_cast<std::size_t>(at) % cells.size()];
        if (at % 2 == 0 && byte < 32) byte = ' ';
        memory.set_byte(start + at, byte);
    }

    const EncodeRequest request{memory, range, "PIC", kColourSegment};
    const FileBytes bytes = info.page_encoder(request);
    switch (info.format) {
        case PictureFormat::kAnsi:
            check_ansi(bytes, memory, range);
            break;
        case PictureFormat::kBanner: {
            DisplayMemory banner;
            FUZZ_CHECK(decode_screen_image(bytes, banner, kPictureStoreOffset));
            FUZZ_CHECK(same_lines(memory, {1, kPictureLines}, banner));
            break;
        }
        case PictureFormat::kDmp:
            FUZZ_CHECK(bytes.size() == kScreenImageHeaderBytes + kScreenBytes);
            break;
        case PictureFormat::kAscii:
            FUZZ_CHECK(bytes.size() ==
                       static_cast<std::size_t>(range.line_count()) * (kColumns + 2));
            break;
        case PictureFormat::kCnv:
            FUZZ_CHECK(bytes.size() == static_cast<std::size_t>(kCnvLines) * kColumns);
            break;
        default:  // the source exports name their data after the typed name
            FUZZ_CHECK(std::search(bytes.begin(), bytes.end(), request.typed_name.begin(),
                                   request.typed_name.end()) != bytes.end());
    }
    return 0;
}
