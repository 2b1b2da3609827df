#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora::testing {

// Writes `bytes` as the whole file.
void write_bytes(const std::filesystem::path& file, std::string_view bytes);
void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

// A binary screen image: 0xFD, segment 0xB800, the offset and length words, then `data`.
// `length` defaults to the size of `data`.
std::vector<std::uint8_t> screen_image_bytes(int offset, const std::vector<std::uint8_t>& data,
                                             int length = -1);

// `count` bytes of cells whose character and attribute tell their position apart.
std::vector<std::uint8_t> patterned_cells(int count, int seed);

// The SAUCE record of character art `width` columns wide with `comments` comment lines:
// title all T, author all A, group all G, dated 20261224.
std::string sauce_record(int width, int flags, int comments = 0);

}  // namespace glyphora::testing
