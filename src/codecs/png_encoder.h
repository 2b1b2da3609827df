#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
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

struct PngEncoderLimits {
    std::size_t largest_chunk = 0x7FFFFFFF;  // bytes of an IDAT chunk's data
    // The rows are deflated in pieces of this many bytes, side by side on the machine's
    // cores, each piece primed with the 32 KiB before it: the file does not depend on the
    // number of cores and is within a few bytes a piece of one deflated whole.
    std::size_t piece_bytes = std::size_t{128} * 1024;
    unsigned workers = 0;  // pieces deflated at once; 0: one a core, at most 8
};

// A PNG file built in memory row by row (no filter, which serves palette images best),
// holding at most a few pieces of rows besides the file at any time. Each whole piece is
// deflated by a thread of its own while the next rows come in.
class PngEncoder {
  public:
    explicit PngEncoder(const PngLayout& layout, const PngEncoderLimits& limits = {});
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;
    ~PngEncoder();

    std::size_t row_bytes() const { return row_bytes_; }

    // The next row, row_bytes() of packed samples.
    void add_row(std::span<const std::uint8_t> samples);

    // The file, once every row was added.
    FileBytes finish();

  private:
    struct Piece;

    void start_piece(bool last);
    void collect_oldest_piece();
    void append_data(std::span<const std::uint8_t> data);
    void close_data_chunk();

    std::size_t row_bytes_;
    PngEncoderLimits limits_;
    int rows_left_;
    unsigned workers_;
    FileBytes out_;                              // the file so far, an IDAT chunk open at its end
    std::size_t chunk_start_ = 0;                // where the open IDAT chunk's length field is
    std::deque<std::unique_ptr<Piece>> pieces_;  // being deflated, in their order
    FileBytes dictionary_;                       // the last 32 KiB of rows handed to a piece
    FileBytes rows_;                             // rows not yet handed to a piece
    std::uint32_t adler_ = 1;  // of the rows collected, as the zlib stream's end holds it
};

}  // namespace glyphora
