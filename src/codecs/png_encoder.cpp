#include "codecs/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace glyphora {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkHeader = 8;  // length and type
constexpr std::uint8_t kNoFilter = 0;
constexpr std::uint8_t kIndexedColour = 3;
constexpr std::uint8_t kTrueColour = 2;
// zlib's default level, as libpng and so libansilove use it, with its match search tuned
// for the rows of text-mode pictures: on the art of the tests about 1 % smaller files (and
// then never larger than libansilove's) in about 5 % more time. The higher levels take up to
// six times as long for a few per cent.
constexpr int kLevel = 6;
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;
constexpr int kGoodLength = 4;
constexpr int kLazyLength = 32;
constexpr int kNiceLength = 258;
constexpr int kLongestChain = 160;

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

constexpr std::size_t kDictionaryBytes = 32 * 1024;  // deflate's window
constexpr unsigned kMostWorkers = 8;
// A zlib stream's header: deflate with a 32 KiB window, the default level.
constexpr std::array<std::uint8_t, 2> kZlibHeader = {0x78, 0x9C};

// One piece of the rows as raw deflate data, primed with what came before it; all but the
// last end on a byte boundary (a sync flush), so that the pieces join into one stream.
FileBytes deflate_piece(std::span<const std::uint8_t> dictionary,
                        std::span<const std::uint8_t> piece, bool last) {
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("zlib: no memory for the compression");
    const auto end = [&stream] { deflateEnd(&stream); };
    deflateTune(&stream, kGoodLength, kLazyLength, kNiceLength, kLongestChain);
    if (!dictionary.empty() && deflateSetDictionary(&stream, dictionary.data(),
                                                    static_cast<uInt>(dictionary.size())) != Z_OK) {
        end();
        throw std::runtime_error("zlib: the dictionary was refused");
    }
    // Room for the worst case, the sync flush's marker and the end block.
    FileBytes out(deflateBound(&stream, static_cast<uLong>(piece.size())) + 16);
    stream.next_in = const_cast<Bytef*>(piece.data());  // zlib only reads it
    stream.avail_in = static_cast<uInt>(piece.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = last ? result == Z_STREAM_END
                           : result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0;
    out.resize(stream.total_out);
    end();
    if (!done) throw std::runtime_error("zlib: compression failed");
    return out;
}

}  // namespace

PngEncoder::PngEncoder(const PngLayout& layout, const PngEncoderLimits& limits)
    : row_bytes_(row_bytes_of(layout)),
      limits_{std::min(limits.largest_chunk, PngEncoderLimits{}.largest_chunk),
              std::min(limits.piece_bytes, std::size_t{1} << 30), limits.workers},
      rows_left_(layout.height),
      workers_(limits.workers != 0
                   ? limits.workers
                   : std::clamp(std::thread::hardware_concurrency(), 1U, kMostWorkers)) {
    const bool indexed = !layout.palette.empty();
    if (layout.width <= 0 || layout.height <= 0 || limits_.largest_chunk == 0 ||
        limits_.piece_bytes == 0 ||
        (indexed && (layout.palette.size() > (1U << layout.bit_depth) ||
                     (layout.bit_depth != 1 && layout.bit_depth != 2 && layout.bit_depth != 4 &&
                      layout.bit_depth != 8))))
        throw std::invalid_argument("not a PNG layout");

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
    chunk_start_ = out_.size();
    append_u32(out_, 0);
    append(out_, "IDAT");
    append_data(kZlibHeader);
}

// The rows of one piece, deflated on a thread of its own or on the caller's.
struct PngEncoder::Piece {
    FileBytes dictionary;
    FileBytes rows;
    bool last = false;
    FileBytes deflated;
    std::uint32_t adler = 1;
    std::exception_ptr fault;  // no memory, thrown again when the piece is collected
    std::jthread thread;       // declared last: joined before the rest goes

    void run() noexcept {
        try {
            deflated = deflate_piece(dictionary, rows, last);
            adler =
                static_cast<std::uint32_t>(adler32(1, rows.data(), static_cast<uInt>(rows.size())));
        } catch (...) {
            fault = std::current_exception();
        }
    }
};

PngEncoder::~PngEncoder() = default;

void PngEncoder::add_row(std::span<const std::uint8_t> samples) {
    if (samples.size() != row_bytes_ || rows_left_ == 0)
        throw std::invalid_argument("not the next row of the image");
    --rows_left_;
    rows_.push_back(kNoFilter);
    rows_.insert(rows_.end(), samples.begin(), samples.end());
    while (rows_.size() >= limits_.piece_bytes) start_piece(false);
}

FileBytes PngEncoder::finish() {
    if (rows_left_ != 0) throw std::invalid_argument("the image lacks rows");
    start_piece(true);
    while (!pieces_.empty()) collect_oldest_piece();
    FileBytes adler;
    append_u32(adler, adler_);
    append_data(adler);
    close_data_chunk();
    append_chunk(out_, "IEND", {});
    return std::move(out_);
}

// Hands the next piece of rows (the last: all that are left) to be deflated, primed with
// the 32 KiB before it.
void PngEncoder::start_piece(bool last) {
    const std::size_t length = last ? rows_.size() : limits_.piece_bytes;
    auto piece = std::make_unique<Piece>();
    piece->last = last;
    const auto end = rows_.begin() + static_cast<std::ptrdiff_t>(length);
    piece->rows.assign(rows_.begin(), end);
    rows_.erase(rows_.begin(), end);

    const std::size_t from_rows = std::min(length, kDictionaryBytes);
    const std::size_t from_dictionary = std::min(dictionary_.size(), kDictionaryBytes - from_rows);
    FileBytes next(dictionary_.end() - static_cast<std::ptrdiff_t>(from_dictionary),
                   dictionary_.end());
    next.insert(next.end(), piece->rows.end() - static_cast<std::ptrdiff_t>(from_rows),
                piece->rows.end());
    piece->dictionary = std::exchange(dictionary_, std::move(next));

    bool started = false;
    if (workers_ > 1 && !last) {
        try {
            piece->thread = std::jthread([&work = *piece] { work.run(); });
            started = true;
        } catch (const std::system_error&) {
            // No thread to be had (a limit on processes): this one deflates the piece.
        }
    }
    if (!started) piece->run();
    pieces_.push_back(std::move(piece));
    while (pieces_.size() > workers_) collect_oldest_piece();
}

void PngEncoder::collect_oldest_piece() {
    Piece& piece = *pieces_.front();
    if (piece.thread.joinable()) piece.thread.join();
    if (piece.fault) std::rethrow_exception(piece.fault);
    append_data(piece.deflated);
    adler_ = static_cast<std::uint32_t>(
        adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.rows.size())));
    pieces_.pop_front();
}

// Appends to the open IDAT chunk, closing it and opening another at the largest size.
void PngEncoder::append_data(std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        const std::size_t in_chunk = out_.size() - chunk_start_ - kChunkHeader;
        if (in_chunk == limits_.largest_chunk) {
            close_data_chunk();
            chunk_start_ = out_.size();
            append_u32(out_, 0);
            append(out_, "IDAT");
            continue;
        }
        const std::size_t piece = std::min(data.size(), limits_.largest_chunk - in_chunk);
        out_.insert(out_.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(piece));
        data = data.subspan(piece);
    }
}

void PngEncoder::close_data_chunk() {
    put_u32(out_, chunk_start_,
            static_cast<std::uint32_t>(out_.size() - chunk_start_ - kChunkHeader));
    append_u32(out_, crc_of(out_, chunk_start_ + 4, out_.size()));
}

}  // namespace glyphora
