// PNG images of any cells and the encoder under any limits: the file's chunks and their CRCs
// hold, its data inflates to exactly the rows given (in data chunks and deflated pieces of a
// few bytes), a picture's image shows each pixel in the colour the cells give it, and scaled
// down it fits the size.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "codecs/cell_font.h"
#include "codecs/cell_pixels.h"
#include "codecs/png_encoder.h"
#include "codecs/png_image.h"
#include "fuzz_check.h"

namespace {

using namespace glyphora;

std::uint32_t u32_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
                                      bytes[at + 3]);
}

struct ReadImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> rows;  // inflated: a filter byte, then the samples, per row
};

// The file read back chunk by chunk, every CRC checked; the data inflated whole.
ReadImage read_png(std::span<const std::uint8_t> file) {
    constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1A, '\n'};
    FUZZ_CHECK(file.size() > kSignature.size());
    FUZZ_CHECK(std::equal(kSignature.begin(), kSignature.end(), file.begin()));
    ReadImage image;
    std::vector<std::uint8_t> data;
    bool ended = false;
    for (std::size_t at = kSignature.size(); at < file.size();) {
        FUZZ_CHECK(!ended && file.size() - at >= 12);
        const std::uint32_t length = u32_at(file, at);
        FUZZ_CHECK(file.size() - at - 12 >= length);
        const std::string_view type(reinterpret_cast<const char*>(file.data() + at + 4), 4);
        const auto content = file.subspan(at + 8, length);
        const auto crc = crc32(crc32(0, nullptr, 0), file.data() + at + 4, length + 4);
        FUZZ_CHECK(crc == u32_at(file, at + 8 + length));
        if (type == "IHDR") {
            FUZZ_CHECK(length == 13);
            image.width = u32_at(content, 0);
            image.height = u32_at(content, 4);
            image.bit_depth = content[8];
        } else if (type == "PLTE") {
            for (std::size_t i = 0; i + 2 < content.size(); i += 3)
                image.palette.push_back({content[i], content[i + 1], content[i + 2]});
        } else if (type == "IDAT") {
            FUZZ_CHECK(length > 0);
            data.insert(data.end(), content.begin(), content.end());
        } else {
            FUZZ_CHECK(type == "IEND" && length == 0);
            ended = true;
        }
        at += 12 + length;
    }
    FUZZ_CHECK(ended);
    const bool indexed = !image.palette.empty();
    const std::size_t row_bytes =
        (image.width * static_cast<std::size_t>(indexed ? image.bit_depth : 24) + 7) / 8;
    image.rows.resize((row_bytes + 1) * image.height);
    uLongf inflated = image.rows.size();
    FUZZ_CHECK(uncompress(image.rows.data(), &inflated, data.data(), data.size()) == Z_OK);
    FUZZ_CHECK(inflated == image.rows.size());
    return image;
}

// The encoder: rows of the input's bytes, in chunks and pieces as small as the input says.
void check_encoder(std::span<const std::uint8_t> input) {
    static constexpr std::array<int, 5> kDepths = {1, 2, 4, 8, 8};
    const int depth_choice = input[0] % 5;
    const bool rgb = depth_choice == 4;
    const int bit_depth = kDepths[static_cast<std::size_t>(depth_choice)];
    const int width = input[1] % 40 + 1;
    // Pieces deflated one by one, or two at a time on a thread besides this one.
    const PngEncoderLimits limits{static_cast<std::size_t>(input[2] % 64 + 1),
                                  static_cast<std::size_t>(input[3] % 200 + 1),
                                  input[0] & 0x40 ? 2U : 1U};
    // A few pieces at most: each costs a deflate stream and a thread.
    const auto samples = input.subspan(4).first(std::min(input.size() - 4, limits.piece_bytes * 6));
    const std::vector<Rgb> palette(rgb ? 0 : std::size_t{1} << bit_depth, Rgb{1, 2, 3});
    const std::size_t row_bytes =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(rgb ? 24 : bit_depth) + 7) / 8;
    const int height = static_cast<int>(samples.size() / row_bytes);
    if (height == 0) return;
    PngEncoder sized({width, height, bit_depth, palette}, limits);
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < height; ++y) {
        const auto row = samples.subspan(static_cast<std::size_t>(y) * row_bytes, row_bytes);
        sized.add_row(row);
        expected.push_back(0);
        expected.insert(expected.end(), row.begin(), row.end());
    }
    const FileBytes file = sized.finish();
    const ReadImage image = read_png(file);
    FUZZ_CHECK(image.width == static_cast<std::uint32_t>(width));
    FUZZ_CHECK(image.height == static_cast<std::uint32_t>(height));
    FUZZ_CHECK(image.rows == expected);
}

// A picture's image: each pixel's palette colour is the one CellPixels draws there.
void check_picture(std::span<const std::uint8_t> input) {
    const int columns = input[1] % 12 + 1;
    const int spacing = input[2] % 2 ? 9 : 8;
    const bool ice = input[3] % 2 != 0;
    const auto bytes = input.subspan(4);
    const int rows = static_cast<int>(bytes.size() / 2 / static_cast<std::size_t>(columns));
    if (rows == 0 || rows > 4) return;
    const CellGrid cells{columns, rows, bytes};
    const CellPixels pixels(cells, spacing, ice);
    // Scaled down: within the size, never larger than the picture, the longer side filled.
    const int largest = bytes[0] % 64 + 1;
    const ReadImage scaled = read_png(png_image_bytes(cells, {spacing, ice, largest}));
    FUZZ_CHECK(scaled.width >= 1 && scaled.height >= 1);
    FUZZ_CHECK(scaled.width <= static_cast<std::uint32_t>(std::min(largest, pixels.width())));
    FUZZ_CHECK(scaled.height <= static_cast<std::uint32_t>(std::min(largest, pixels.height())));
    FUZZ_CHECK(scaled.width == static_cast<std::uint32_t>(std::min(largest, pixels.width())) ||
               scaled.height == static_cast<std::uint32_t>(std::min(largest, pixels.height())));

    const ReadImage image = read_png(png_image_bytes(cells, {spacing, ice}));
    FUZZ_CHECK(image.width == static_cast<std::uint32_t>(pixels.width()));
    FUZZ_CHECK(image.height == static_cast<std::uint32_t>(pixels.height()));
    FUZZ_CHECK(image.bit_depth == 1 || image.bit_depth == 2 || image.bit_depth == 4);
    std::array<std::uint8_t, 16> colour_numbers{};
    for (std::size_t colour = 0; colour < colour_numbers.size(); ++colour)
        colour_numbers[colour] = static_cast<std::uint8_t>(colour);
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(pixels.width()));
    const std::size_t row_bytes = (image.width * static_cast<std::size_t>(image.bit_depth) + 7) / 8;
    for (int y = 0; y < pixels.height(); ++y) {
        pixels.draw_row(y, colour_numbers, colours);
        const auto row =
            std::span(image.rows).subspan(static_cast<std::size_t>(y) * (row_bytes + 1));
        FUZZ_CHECK(row[0] == 0);
        for (int x = 0; x < pixels.width(); ++x) {
            const int bit = x * image.bit_depth;
            const int index =
                row[1 + static_cast<std::size_t>(bit / 8)] >> (8 - image.bit_depth - bit % 8) &
                ((1 << image.bit_depth) - 1);
            FUZZ_CHECK(static_cast<std::size_t>(index) < image.palette.size());
            FUZZ_CHECK(image.palette[static_cast<std::size_t>(index)] ==
                       cell_font().palette[colours[static_cast<std::size_t>(x)]]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const std::span<const std::uint8_t> input(data, size);
    if (input[0] & 0x80) {
        check_picture(input);
    } else {
        check_encoder(input);
    }
    return 0;
}
