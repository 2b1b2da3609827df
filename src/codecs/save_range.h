#pragma once

#include "core/display_memory.h"
#include "core/file_bytes.h"

namespace glyphora {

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
