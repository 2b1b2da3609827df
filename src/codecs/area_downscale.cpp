/*
 * Shrinks an image by averaging areas, taking source rows one at a time. The constructor tabulates
 * the palette in linear light, the bounds between output levels, and how each source column is
 * divided among destination columns. Each added row is first spread across the width, then added
 * with a vertical weight to the destination row being gathered. When a source row reaches that
 * row's lower edge, the sums are turned into 8-bit samples and passed to the sink. Rows must come
 * in order from the top.
 */
#include "codecs/area_downscale.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace glyphora {

namespace {

// The sRGB decoding curve, for values from 0 to 1. Averaging needs linear light, as the mean of
// encoded values would come out too dark.
double linear_of(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

}  // namespace

ImageSize fit_within(ImageSize size, int largest) {
    if (size.width <= largest && size.height <= largest) return size;
    const auto scaled = [largest](std::int64_t side, std::int64_t longest) {
        // Rounds to nearest in 64 bits, so the product cannot overflow: 1000 x 300 within 200
        // gives (60000 + 500) / 1000 = 60. The clamp keeps a thin side alive: 1000 x 1 within 100
        // would otherwise get height 0.
        return static_cast<int>(
            std::clamp<std::int64_t>((side * largest + longest / 2) / longest, 1, largest));
    };
    if (size.width >= size.height) return {largest, scaled(size.height, size.width)};
    return {scaled(size.width, size.height), largest};
}

AreaDownscale::AreaDownscale(ImageSize from, ImageSize to, const std::array<Rgb, 16>& palette,
                             RowSink row_done)
    : from_(from), to_(to), row_done_(std::move(row_done)) {
    // With no side growing, a source column or row is never longer than a destination one, so it
    // touches two at most. The two shares of ColumnShare rely on this.
    if (to.width <= 0 || to.height <= 0 || to.width > from.width || to.height > from.height)
        throw std::invalid_argument("a downscale makes a smaller image");
    for (std::size_t colour = 0; colour < palette.size(); ++colour) {
        linear_[colour] = {linear_of(palette[colour].red / 255.0),
                           linear_of(palette[colour].green / 255.0),
                           linear_of(palette[colour].blue / 255.0)};
    }
    // The midpoint is taken between encoded levels and only then made linear, so emit can round
    // without computing a power for each sample.
    for (std::size_t level = 0; level < level_bounds_.size(); ++level)
        level_bounds_[level] = linear_of((static_cast<double>(level) + 0.5) / 255.0);

    // Source column x spans [x * to, (x + 1) * to) and destination column c spans
    // [c * from, (c + 1) * from), both in units of 1 / (from * to) of the image's width.
    const std::int64_t from_width = from.width;
    const std::int64_t to_width = to.width;
    columns_.reserve(static_cast<std::size_t>(from.width));
    for (std::int64_t x = 0; x < from_width; ++x) {
        const std::int64_t start = x * to_width;
        const std::int64_t end = start + to_width;
        const std::int64_t column = start / from_width;
        const std::int64_t boundary = (column + 1) * from_width;
        // From 5 columns to 2, x = 2 spans 4 to 6 across the boundary at 5, giving a share of 1 to
        // each column. Column 0 gathers 2 + 2 + 1 = 5, the source width.
        if (end <= boundary) {
            columns_.push_back({static_cast<int>(column), to_width, 0});
        } else {
            columns_.push_back({static_cast<int>(column), boundary - start, end - boundary});
        }
    }
    const auto samples = static_cast<std::size_t>(to.width) * 3;
    across_.assign(samples + 3, 0.0);  // room for a share past the last column, always 0
    current_.assign(samples, 0.0);
    next_.assign(samples, 0.0);
    samples_.resize(samples);
}

void AreaDownscale::add_row(std::span<const std::uint8_t> colours) {
    if (colours.size() != static_cast<std::size_t>(from_.width) || source_row_ >= from_.height)
        throw std::invalid_argument("not the next row of the image");
    std::fill(across_.begin(), across_.end(), 0.0);
    for (std::size_t x = 0; x < colours.size(); ++x) {
        const ColumnShare& share = columns_[x];
        const auto& colour = linear_[colours[x] & 0x0F];
        double* first = &across_[static_cast<std::size_t>(share.column) * 3];
        for (int channel = 0; channel < 3; ++channel) {
            first[channel] += static_cast<double>(share.first_share) * colour[channel];
            first[channel + 3] += static_cast<double>(share.second_share) * colour[channel];
        }
    }
    // The same along the height: source row y spans [y * to, (y + 1) * to).
    const std::int64_t from_height = from_.height;
    const std::int64_t to_height = to_.height;
    const std::int64_t start = source_row_ * to_height;
    const std::int64_t end = start + to_height;
    const std::int64_t boundary = (start / from_height + 1) * from_height;
    ++source_row_;
    // The source row ends inside the destination row, so there is nothing to emit yet. The last
    // source row ends exactly on a boundary, so the last destination row goes out without a
    // closing call.
    if (end < boundary) {
        add_weighted(current_, to_height);
        return;
    }
    add_weighted(current_, boundary - start);
    emit(current_);
    // Both buffers are all zeros here, as emit clears the row it sends, so the rest of this source
    // row starts a fresh sum.
    std::swap(current_, next_);
    if (end > boundary) add_weighted(current_, end - boundary);
}

void AreaDownscale::add_weighted(std::vector<double>& row, std::int64_t weight) const {
    const auto factor = static_cast<double>(weight);
    for (std::size_t at = 0; at < row.size(); ++at) row[at] += factor * across_[at];
}

void AreaDownscale::emit(std::vector<double>& row) {
    // The weights of one destination pixel add up to the source width across and the source height
    // down, so dividing by their product gives the mean.
    const double area = static_cast<double>(from_.width) * static_cast<double>(from_.height);
    for (std::size_t at = 0; at < row.size(); ++at) {
        const double value = row[at] / area;
        // The number of bounds not above the value is the level itself, from 0 to 255.
        samples_[at] = static_cast<std::uint8_t>(
            std::upper_bound(level_bounds_.begin(), level_bounds_.end(), value) -
            level_bounds_.begin());
        row[at] = 0.0;
    }
    // The sink sees a buffer that the next emitted row overwrites, so it must use or copy the
    // samples before it returns.
    row_done_(samples_);
}

}  // namespace glyphora
