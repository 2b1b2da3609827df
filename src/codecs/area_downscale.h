#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/palette.h"

namespace glyphora {

struct ImageSize {
    int width = 0;
    int height = 0;
    bool operator==(const ImageSize&) const = default;
};

// The largest size within `largest` x `largest` with the aspect of `size`, never larger than
// `size` itself; each side at least 1.
ImageSize fit_within(ImageSize size, int largest);

// A smooth downscale of rows of colour numbers to rows of RGB samples: each pixel of the
// smaller image is the mean, in linear light, of the area of the larger one that it covers.
// Rows come in one by one; each finished row goes to `row_done` (width * 3 samples).
class AreaDownscale {
  public:
    using RowSink = std::function<void(std::span<const std::uint8_t>)>;

    AreaDownscale(ImageSize from, ImageSize to, const std::array<Rgb, 16>& palette,
                  RowSink row_done);

    void add_row(std::span<const std::uint8_t> colours);

  private:
    // Where source column x falls: the first destination column and its share of x, the
    // rest (if any) going to the next column. Shares are in units of 1 / source width.
    struct ColumnShare {
        int column;
        std::int64_t first_share;
        std::int64_t second_share;
    };

    void add_weighted(std::vector<double>& row, std::int64_t weight) const;
    void emit(std::vector<double>& row);

    ImageSize from_;
    ImageSize to_;
    std::array<std::array<double, 3>, 16> linear_{};
    std::vector<ColumnShare> columns_;
    std::vector<double> across_;   // the current source row spread over the destination columns
    std::vector<double> current_;  // the destination row being gathered
    std::vector<double> next_;     // and the one after it
    std::vector<std::uint8_t> samples_;
    std::array<double, 255> level_bounds_{};  // linear light halfway between two 8-bit levels
    std::int64_t source_row_ = 0;
    RowSink row_done_;
};

}  // namespace glyphora
