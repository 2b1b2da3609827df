#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace glyphora {

// The bytes of one file, built in memory and written in one go.
using FileBytes = std::vector<std::uint8_t>;

inline void append(FileBytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace glyphora
