#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/display_memory.h"

namespace glyphora {

// The bytes of one file a writer builds before it is written in one go.
using FileBytes = std::vector<std::uint8_t>;

inline void append(FileBytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Picture lines first..last (1-150, first <= last) of the picture store.
struct SaveRange {
    int first = 1;
    int last = 1;
    int line_count() const { return last - first + 1; }
};

constexpr int display_line_of(int picture_line) {
    return picture_line + kPictureLineToDisplayLine;
}

}  // namespace glyphora
