// The picture writers on small pictures, so that each input is cheap: the scene's ANSI of a
// grid of any width up to 160 reads back as its looks (glyphs ANSI cannot carry as their
// stand-ins, counted); the HTML fragment's only markup is its own. Each input also runs one
// of the save dialog's encoders of the format table (its first byte picks it) on a few lines
// anywhere in the picture: ANSI art reads back as the same cells, with or without a SAUCE
// record after it; a BANNER image decodes to the whole store; every other format has the
// size its form gives.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/ansi_reader.h"
#include "codecs/cell_grid.h"
#include "codecs/decoded_picture.h"
#include "codecs/format_table.h"
#include "codecs/html_page.h"
#include "codecs/plain_export.h"
#include "codecs/sauce.h"
#include "codecs/scene_ansi.h"
#include "core/screen_image_codec.h"
#include "fuzz_check.h"

namespace {

using namespace glyphora;

// Small pictures keep each input cheap: the grid's rows (a first, a middle and a last one),
// the editor's lines (up to four).
constexpr int kMostRows = 3;
constexpr int kMostColumns = 2 * kColumns;
constexpr int kMostLines = 4;

// Picture lines `range` of `memory` equal lines 1.. of `other`.
bool same_lines(const DisplayMemory& memory, SaveRange range, const DisplayMemory& other) {
    const auto a =
        memory.bytes().subspan(picture_line_offset(range.first),
                               static_cast<std::size_t>(range.line_count()) * kLineBytes);
    const auto b = other.bytes().subspan(kPictureStoreOffset, a.size());
    return std::equal(a.begin(), a.end(), b.begin());
}

bool same_cells(const CellGrid& left, const CellGrid& right) {
    return left.columns == right.columns && left.rows == right.rows &&
           std::equal(left.bytes.begin(), left.bytes.end(), right.bytes.begin(), right.bytes.end());
}

// The glyph a reader shows for one the scene's ANSI cannot carry, else the glyph itself.
std::uint8_t stand_in(std::uint8_t glyph) {
    switch (glyph) {
        case 9:
            return 'o';
        case 10:
            return 254;
        case 13:
            return 14;
        case 26:
            return 16;
        case 27:
            return 17;
        default:
            return glyph;
    }
}

// What a cell shows in any font: a space (or glyph 0) shows only its background.
std::pair<int, int> look(std::uint8_t glyph, std::uint8_t attribute) {
    if (glyph == 0 || glyph == ' ') return {' ', attribute & 0xF0};
    return {glyph, attribute};
}

void check_scene_ansi(const CellGrid& grid) {
    int acting = 0;
    for (int y = 0; y < grid.rows; ++y)
        for (int x = 0; x < grid.columns; ++x)
            if (stand_in(grid.glyph(x, y)) != grid.glyph(x, y)) ++acting;
    const SceneAnsi written = scene_ansi(grid, grid.columns);
    FUZZ_CHECK(written.replaced_cells == acting);
    FileBytes file = written.bytes;
    append_sauce(file, {.data_type = sauce_type::kCharacter,
                        .file_type = sauce_type::kAnsiFile,
                        .info1 = grid.columns,
                        .info2 = grid.rows});
    const DecodedPicture read = read_ansi(file);
    const CellGrid cells = read.cells();
    FUZZ_CHECK(cells.rows == grid.rows && cells.columns == grid.columns);
    for (int y = 0; y < grid.rows; ++y) {
        for (int x = 0; x < grid.columns; ++x) {
            FUZZ_CHECK(look(cells.glyph(x, y), cells.attribute(x, y)) ==
                       look(stand_in(grid.glyph(x, y)), grid.attribute(x, y)));
        }
    }
}

// Every '<' of the fragment opens or closes one of its own elements.
void check_html(const CellGrid& grid, bool ice) {
    const FileBytes page = html_page(grid, {.ice = ice, .fragment = true});
    const std::string_view text(reinterpret_cast<const char*>(page.data()), page.size());
    constexpr std::array<std::string_view, 6> kOwnTags{"<style>", "</style>", "<pre ",
                                                       "</pre>",  "<span ",   "</span>"};
    int open_spans = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        const auto tag = std::find_if(kOwnTags.begin(), kOwnTags.end(), [&](std::string_view own) {
            return text.substr(at, own.size()) == own;
        });
        FUZZ_CHECK(tag != kOwnTags.end());
        if (*tag == "<span ") ++open_spans;
        if (*tag == "</span>") --open_spans;
        FUZZ_CHECK(open_spans == 0 || open_spans == 1);
    }
    FUZZ_CHECK(open_spans == 0);
}

void check_ansi(const FileBytes& ansi, const DisplayMemory& memory, SaveRange range) {
    const DecodedPicture read = read_ansi(ansi);
    FUZZ_CHECK(read.lines_used() == range.line_count());
    FUZZ_CHECK(same_cells(store_lines(memory, range), read.cells()));
    FileBytes with_sauce = ansi;
    append_sauce(with_sauce, {.title = "T", .info1 = kColumns, .info2 = range.line_count()});
    const auto split = split_sauce(with_sauce);
    FUZZ_CHECK(split.sauce && split.sauce->info2 == range.line_count());
    FUZZ_CHECK(split.content.size() == ansi.size());
    FUZZ_CHECK(same_cells(store_lines(memory, range), read_ansi(with_sauce).cells()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    std::vector<const FormatInfo*> saved;
    for (const FormatInfo& info : format_table())
        if (info.page_encoder != nullptr) saved.push_back(&info);
    const FormatInfo& info = *saved[data[0] % saved.size()];
    const int first = data[1] % kPictureLines + 1;
    const int last = std::min(kPictureLines, first + data[2] % kMostLines);
    const SaveRange range{first, last};
    const int columns = 1 + data[3] % kMostColumns;
    const bool ice = (data[4] & 1) != 0;
    const std::span<const std::uint8_t> cells(data + 5, size - 5);

    // A grid of the cells as they come, up to a few rows of `columns`.
    const int rows = std::clamp(static_cast<int>(cells.size() / 2) / columns, 1, kMostRows);
    std::vector<std::uint8_t> grid_bytes(static_cast<std::size_t>(columns * rows) * 2);
    for (std::size_t at = 0; at < grid_bytes.size(); ++at)
        grid_bytes[at] = cells[at % cells.size()];
    const CellGrid grid{columns, rows, grid_bytes};
    check_scene_ansi(grid);
    check_html(grid, ice);

    // The editor's forms: the cells over the range's lines, repeated; characters below 32
    // (which its ANSI writes raw, so a reader acts on them) become blanks.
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
