/*
 * Reads an XBin picture: the SAUCE record is split off first, then come the header, an optional
 * palette and font that are stepped over, and the cells, plain or run-length coded. Both forms end
 * up in one buffer of character and attribute pairs, which is cut to whole demand and copied into
 * the grid. Damage after the header leads to a warning and a shorter picture, while a bad header
 * throws.
 */
#include "codecs/xbin_reader.h"

#include <algorithm>
#include <string_view>

#include "codecs/binary_text.h"

namespace glyphora {

namespace {

constexpr std::string_view kXBinId = "XBIN\x1A";
// Five bytes of identifier, two of width, two of height, one of font height and one of flags.
constexpr std::size_t kHeaderBytes = 11;
constexpr std::size_t kPaletteBytes = 48;
constexpr int kPaletteFlag = 1;
constexpr int kFontFlag = 2;
constexpr int kCompressFlag = 4;
constexpr int kNonBlinkFlag = 8;
constexpr int kLargeFontFlag = 16;
constexpr int kDefaultFontHeight = 16;

// The values are the top two bits of a run byte and must stay as the format numbers them.
enum RunKind { kNoCompression = 0, kSameCharacter = 1, kSameAttribute = 2, kSameCell = 3 };

// Decompresses runs into `cells` until it holds `wanted` bytes or the input ends.
void decompress(std::span<const std::uint8_t> data, std::size_t wanted, FileBytes& cells) {
    std::size_t at = 0;
    auto next = [&](std::uint8_t& byte) {
        if (at >= data.size()) return false;
        byte = data[at++];
        return true;
    };
    std::uint8_t run = 0;
    // The size is checked between runs only, so the last run can overshoot `wanted` by up to 63
    // cells; the caller cuts them off.
    while (cells.size() < wanted && next(run)) {
        // The low six bits hold the length less one. Run byte 0xC4 is kind 3 with length 5: the
        // two bytes after it become five equal cells.
        const int length = (run & 0x3F) + 1;
        std::uint8_t character = 0;
        std::uint8_t attribute = 0;
        switch (run >> 6) {
            case kNoCompression:
                for (int i = 0; i < length; ++i) {
                    // Both bytes are read before either is stored, so input that ends inside a
                    // pair leaves only whole cells.
                    if (!next(character) || !next(attribute)) return;
                    cells.push_back(character);
                    cells.push_back(attribute);
                }
                break;
            case kSameCharacter:
                if (!next(character)) return;
                for (int i = 0; i < length; ++i) {
                    if (!next(attribute)) return;
                    cells.push_back(character);
                    cells.push_back(attribute);
                }
                break;
            case kSameAttribute:
                if (!next(attribute)) return;
                for (int i = 0; i < length; ++i) {
                    if (!next(character)) return;
                    cells.push_back(character);
                    cells.push_back(attribute);
                }
                break;
            default:
                if (!next(character) || !next(attribute)) return;
                for (int i = 0; i < length; ++i) {
                    cells.push_back(character);
                    cells.push_back(attribute);
                }
        }
    }
}

}  // namespace

DecodedPicture read_xbin(std::span<const std::uint8_t> file, const PictureLimits& limits) {
    const SauceSplit split = split_sauce(file);
    const auto bytes = split.content;
    // The size test comes first: it keeps the comparison and the fixed header offsets below inside
    // the file.
    if (bytes.size() < kHeaderBytes || !std::equal(kXBinId.begin(), kXBinId.end(), bytes.begin()))
        throw DecodeError("not an XBin file");
    // Sizes are stored low byte first: 0x40 0x01 is 320.
    const int width = bytes[5] | bytes[6] << 8;
    const int height = bytes[7] | bytes[8] << 8;
    const int font_height = bytes[9] == 0 ? kDefaultFontHeight : bytes[9];
    const int flags = bytes[10];

    DecodedPicture picture;
    std::size_t at = kHeaderBytes;
    if (flags & kPaletteFlag) {
        at += kPaletteBytes;
        picture.warnings.push_back("its own palette is not kept");
    }
    if (flags & kFontFlag) {
        // The font takes one byte per glyph row: at height 16 that is 4096 bytes for 256 glyphs,
        // 8192 for 512.
        at += static_cast<std::size_t>(font_height) * (flags & kLargeFontFlag ? 512 : 256);
        picture.warnings.push_back("its own font is not kept");
    }
    picture.grid = PictureGrid(width, limits);
    if (width > 0 && height > 0) {
        // A file that ends inside its palette or font would put `at` past the end, which subspan
        // does not allow. Clamped, it gives empty data and so the warning below.
        const auto data = bytes.subspan(std::min(at, bytes.size()));
        // Only the rows the grid can hold are decoded, so a huge stated size costs nothing.
        const int kept_rows = std::min(height, picture.grid.row_limit());
        // Two bytes a cell: 80 columns by 25 rows want 4000 bytes.
        const std::size_t wanted =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(kept_rows) * 2;
        FileBytes cells;
        if (flags & kCompressFlag) {
            decompress(data, wanted, cells);
        } else {
            cells.assign(data.begin(),
                         data.begin() + static_cast<std::ptrdiff_t>(std::min(wanted, data.size())));
        }
        if (cells.size() < wanted) picture.warnings.push_back("the file ends before its last cell");
        cells.resize(std::min(cells.size(), wanted));
        copy_cell_rows(cells, width, picture.grid);
    }
    // The size the header states is reported, even where fewer rows were kept or found.
    picture.set_size(width, height);
    picture.ice = (flags & kNonBlinkFlag) != 0;
    if (split.sauce) picture.letter_spacing = split.sauce->letter_spacing();
    picture.sauce = split.sauce;
    return picture;
}

}  // namespace glyphora
