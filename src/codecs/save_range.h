#pragma once

#include "codecs/cell_grid.h"
#include "core/display_memory.h"
#include "core/file_bytes.h"

namespace glyphora {

// Picture lines first..last (1-150, first <= last) of the picture store.
struct SaveRange {
    int first = 1;
    int last = 1;
    int line_count() const { return last - first + 1; }
};

// The range's lines of the picture store as cells, 80 a row.
inline CellGrid store_lines(const DisplayMemory& memory, SaveRange range) {
    const auto start = static_cast<std::size_t>(picture_line_offset(range.first));
    const auto size = static_cast<std::size_t>(range.line_count()) * kLineBytes;
    return {kColumns, range.line_count(), memory.bytes().subspan(start, size)};
}

}  // namespace glyphora
