#include "codecs/png_encoder.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace glyphora {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkHeader = 8;  // length and type
constexpr std::size_t kMinimumRoom = 64 * 1024;
constexpr std::uint8_t kNoFilter = 0;
constexpr std::uint8_t kIndexedColour = 3;
constexpr std::uint8_t kTrueColour = 2;
// zlib's defaults, as libpng and so libansilove use them: on text-mode pictures the higher
// levels take two to six times as long for a few per cent.
constexpr int kLevel = 6;
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

void put_u32(FileBytes& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value >> 24);
    out[at + 1] = static_cast<std::uint8_t>(value >> 16);
    out[at + 2] = static_cast<std::uint8_t>(value >> 8);
    out[at + 3] = static_cast<std::uint8_t>(value);
}

void append_u32(FileBytes& out, std::uint32_t value) {
    out.resize(out.size() + 4);
    put_u32(out, out.size() - 4, value);
}

std::uint32_t crc_of(const FileBytes& out, std::size_t from, std::size_t to) {
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t at = from; at < to;) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(to - at, 1U << 30));
        crc = crc32(crc, out.data() + at, piece);
        at += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

void append_chunk(FileBytes& out, std::string_view type, std::span<const std::uint8_t> data) {
    append_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    append(out, type);
    out.insert(out.end(), data.begin(), data.end());
    append_u32(out, crc_of(out, start, out.size()));
}

std::size_t row_bytes_of(const PngLayout& layout) {
    const int bits_per_pixel = layout.palette.empty() ? 24 : layout.bit_depth;
    return (static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(bits_per_pixel) + 7) /
           8;
}

}  // namespace

PngEncoder::PngEncoder(const PngLayout& layout, std::size_t largest_chunk)
    : row_bytes_(row_bytes_of(layout)),
      largest_chunk_(std::min(largest_chunk, kLargestChunk)),
      rows_left_(layout.height) {
    const bool indexed = !layout.palette.empty();
    if (layout.width <= 0 || layout.height <= 0 || largest_chunk_ == 0 ||
        (indexed && (layout.palette.size() > (1U << layout.bit_depth) ||
                     (layout.bit_depth != 1 && layout.bit_depth != 2 && layout.bit_depth != 4 &&
                      layout.bit_depth != 8))))
        throw std::invalid_argument("not a PNG layout");
    if (deflateInit2(&stream_, kLevel, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("zlib: no memory for the compression");

    out_.assign(kSignature.begin(), kSignature.end());
    std::array<std::uint8_t, 13> header{};
    FileBytes size;
    append_u32(size, static_cast<std::uint32_t>(layout.width));
    append_u32(size, static_cast<std::uint32_t>(layout.height));
    std::copy(size.begin(), size.end(), header.begin());
    header[8] = static_cast<std::uint8_t>(indexed ? layout.bit_depth : 8);
    header[9] = indexed ? kIndexedColour : kTrueColour;
    append_chunk(out_, "IHDR", header);
    if (indexed) {
        FileBytes entries;
        for (const Rgb& colour : layout.palette) {
            entries.push_back(colour.red);
            entries.push_back(colour.green);
            entries.push_back(colour.blue);
        }
        append_chunk(out_, "PLTE", entries);
    }
    used_ = out_.size();
    open_data_chunk();
}

PngEncoder::~PngEncoder() {
    deflateEnd(&stream_);
}

void PngEncoder::add_row(std::span<const std::uint8_t> samples) {
    if (samples.size() != row_bytes_ || rows_left_ == 0)
        throw std::invalid_argument("not the next row of the image");
    --rows_left_;
    std::uint8_t filter = kNoFilter;
    stream_.next_in = &filter;
    stream_.avail_in = 1;
    deflate_input(Z_NO_FLUSH);
    for (std::size_t at = 0; at < samples.size();) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(samples.size() - at, 1U << 30));
        stream_.next_in = const_cast<Bytef*>(samples.data() + at);  // zlib only reads it
        stream_.avail_in = piece;
        deflate_input(Z_NO_FLUSH);
        at += piece;
    }
}

FileBytes PngEncoder::finish() {
    if (rows_left_ != 0) throw std::invalid_argument("the image lacks rows");
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    deflate_input(Z_FINISH);
    close_data_chunk();
    out_.resize(used_);
    append_chunk(out_, "IEND", {});
    return std::move(out_);
}

// Runs deflate until it has taken all input (and, finishing, written all output), giving it
// room in out_ up to the end of the open chunk.
void PngEncoder::deflate_input(int flush) {
    for (;;) {
        std::size_t chunk_room = largest_chunk_ - (used_ - chunk_start_ - kChunkHeader);
        if (chunk_room == 0) {
            close_data_chunk();
            open_data_chunk();
            chunk_room = largest_chunk_;
        }
        if (out_.size() == used_) out_.resize(used_ + std::max(kMinimumRoom, used_));
        const std::size_t room = std::min({out_.size() - used_, chunk_room, std::size_t{1} << 30});
        stream_.next_out = out_.data() + used_;
        stream_.avail_out = static_cast<uInt>(room);
        const int result = deflate(&stream_, flush);
        if (result == Z_STREAM_ERROR) throw std::runtime_error("zlib: compression failed");
        used_ += room - stream_.avail_out;
        if (flush == Z_FINISH ? result == Z_STREAM_END
                              : stream_.avail_in == 0 && stream_.avail_out != 0)
            return;
    }
}

void PngEncoder::open_data_chunk() {
    chunk_start_ = used_;
    if (out_.size() < used_ + kChunkHeader) out_.resize(used_ + kChunkHeader + kMinimumRoom);
    put_u32(out_, used_, 0);
    std::copy_n("IDAT", 4, out_.begin() + static_cast<std::ptrdiff_t>(used_ + 4));
    used_ += kChunkHeader;
}

void PngEncoder::close_data_chunk() {
    put_u32(out_, chunk_start_, static_cast<std::uint32_t>(used_ - chunk_start_ - kChunkHeader));
    const std::uint32_t crc = crc_of(out_, chunk_start_ + 4, used_);
    if (out_.size() < used_ + 4) out_.resize(used_ + 4 + kMinimumRoom);
    put_u32(out_, used_, crc);
    used_ += 4;
}

}  // namespace glyphora
