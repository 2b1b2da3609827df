#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "core/file_bytes.h"

namespace glyphora {

// A file that could not be read or written: the file's name and the reason.
struct FileError : std::runtime_error {
    FileError(std::string file_name, const std::string& reason)
        : std::runtime_error(reason), file(std::move(file_name)) {}
    std::string file;
};

// The largest input read; pictures are far smaller.
inline constexpr std::uint64_t kLargestInputBytes = 64ull << 20;

// The whole of a regular file named as the host names it.
FileBytes read_input_file(const std::string& path);

// Whether both names lead to one existing file (the same path, or through a symbolic or hard
// link): the same device and inode.
bool is_same_file(const std::string& one, const std::string& other);

// Whether writing a file may replace one of that name.
enum class Replacing { kAllowed, kRefused };

// Creates or replaces the file with exactly these bytes through the file writer
// (core/file_writer): a failure keeps the previous file and leaves neither a partial nor a
// temporary one. A replaced file keeps its mode, and the new one is on the disk before it takes
// the old one's place. When replacing is refused, a name taken meanwhile (even by a link) fails
// with "File exists" and is left alone.
void write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       Replacing replacing = Replacing::kAllowed);

}  // namespace glyphora
