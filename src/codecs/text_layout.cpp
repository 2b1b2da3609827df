/*
 * Builds a picture from glyphs, tabs and line ends fed in reading order. Kept glyphs lie in one
 * flat buffer, with the start of each kept line beside it, and grid() copies them into cells once
 * the width is known. The position and the totals go on past the limits, so the real size of the
 * text can still be reported.
 */
#include "codecs/text_layout.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/display_memory.h"

namespace glyphora {

namespace {

constexpr int kTabStop = 8;

}  // namespace

// A mix is listed in the fixed order of the table: 3 LF and 1 CR give "3 LF, 1 CR".
std::string LineEnds::description() const {
    const std::pair<std::string_view, std::size_t> kinds[] = {
        {"CR LF", cr_lf}, {"LF", lf}, {"CR", cr}};
    std::string mixed;
    int found = 0;
    std::string_view only;
    for (const auto& [name, count] : kinds) {
        if (count == 0) continue;
        ++found;
        only = name;
        if (!mixed.empty()) mixed += ", ";
        mixed += std::to_string(count) + " " + std::string(name);
    }
    if (found == 0) return "none";
    return found == 1 ? std::string(only) : mixed;
}

TextLayout::TextLayout(const PictureLimits& limits)
    : limits_(limits),
      kept_lines_(limits.cells / static_cast<std::size_t>(std::min(kColumns, limits.columns))) {
    starts_.push_back(0);
}

void TextLayout::put(std::uint8_t glyph) {
    // Only glyphs and tabs raise lines_, so empty lines at the end of the text are not counted
    // while those in between are.
    lines_ = line_ + 1;
    if (x_ < limits_.columns && static_cast<std::size_t>(line_) < kept_lines_) {
        // Blanks that a tab skipped come before the glyph.
        const auto line_start = starts_.back();
        const auto length = glyphs_.size() - line_start;
        // After "ab" and a tab, x_ is 8 and the line holds 2 glyphs, so 6 blanks go in. Without a
        // tab the difference is 0.
        glyphs_.insert(glyphs_.end(), static_cast<std::size_t>(x_) - length, kBlankCharacter);
        glyphs_.push_back(glyph);
    }
    widest_ = std::max(widest_, ++x_);
}

void TextLayout::tab() {
    lines_ = line_ + 1;
    // A tab always moves on: from column 8 it goes to 16.
    x_ = (x_ / kTabStop + 1) * kTabStop;
    widest_ = std::max(widest_, x_);
}

void TextLayout::end_line() {
    ++line_;
    x_ = 0;
    if (static_cast<std::size_t>(line_) < kept_lines_)
        starts_.push_back(static_cast<std::uint32_t>(glyphs_.size()));
}

PictureGrid TextLayout::grid(int columns, std::uint8_t attribute) const {
    PictureGrid grid(std::max(columns, widest_), limits_);
    // A text that ends in a line end may have one more start than it has counted lines.
    grid.resize(static_cast<int>(std::min(static_cast<std::size_t>(lines_), starts_.size())));
    for (int row = 0; row < grid.rows(); ++row) {
        const auto index = static_cast<std::size_t>(row);
        const std::size_t start = starts_[index];
        // The last kept line has no start after it and ends with the buffer.
        const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : glyphs_.size();
        grid.fill(0, grid.columns(), row, kBlankCharacter, attribute);
        const auto bytes = grid.row_bytes(row);
        for (std::size_t x = 0; x < std::min(end - start, bytes.size() / 2); ++x)
            bytes[x * 2] = glyphs_[start + x];
    }
    return grid;
}

}  // namespace glyphora
