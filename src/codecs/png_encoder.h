#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/file_bytes.h"
#include "core/palette.h"

namespace glyphora {

// What a PNG image holds: `palette` empty for 8-bit RGB samples, else palette indices of
// `bit_depth` (1, 2, 4 or 8) bits, packed from the high bits of each byte.
struct PngLayout {
    int width = 0;
    int height = 0;
    int bit_depth = 8;
    std::span<const Rgb> palette;
};

// A PNG file built in memory row by row: the rows deflated as they come (no filter, which
// serves palette images best), in IDAT chunks of at most `largest_chunk` bytes.
class PngEncoder {
  public:
    static constexpr std::size_t kLargestChunk = 0x7FFFFFFF;

    explicit PngEncoder(const PngLayout& layout, std::size_t largest_chunk = kLargestChunk);
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;
    ~PngEncoder();

    std::size_t row_bytes() const { return row_bytes_; }

    // The next row, row_bytes() of packed samples.
    void add_row(std::span<const std::uint8_t> samples);

    // The file, once every row was added.
    FileBytes finish();

  private:
    void deflate_input(int flush);
    void open_data_chunk();
    void close_data_chunk();

    std::size_t row_bytes_;
    std::size_t largest_chunk_;
    int rows_left_;
    z_stream stream_{};
    FileBytes out_;
    std::size_t used_ = 0;         // bytes of out_ written; the rest is room for deflate
    std::size_t chunk_start_ = 0;  // where the open IDAT chunk's length field is
};

}  // namespace glyphora
