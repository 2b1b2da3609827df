#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

// One entry of a directory listing, under the 8.3 name the listing shows.
struct DirectoryEntry {
    std::string name;       // 1-8 characters, upper case as stored or a DOS-style alias
    std::string extension;  // 0-3 characters
    bool is_directory = false;
    std::filesystem::path real_path;
};

// A file opened for reading; its bytes are read in blocks or one at a time by position.
class InputFile {
public:
    InputFile() = default;
    InputFile(std::filesystem::path path, int descriptor, std::uint64_t size);
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    std::uint64_t size() const { return size_; }
    // Reads up to into.size() bytes from the current position; returns how many were read.
    // A read error fails with its code.
    std::size_t read(std::span<std::uint8_t> into);
    // The byte at `position` (0-based), buffered; -1 past the end.
    int byte_at(std::uint64_t position);

private:
    std::filesystem::path path_;
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t buffer_start_ = 0;
};

// The DOS file system's semantics on a directory of the host: 8.3 names, matched
// case-insensitively, errno mapped to failure codes, writes that replace a file only once
// they are complete.
class FileSystem {
public:
    explicit FileSystem(std::filesystem::path directory);

    const std::filesystem::path& directory() const { return directory_; }

    // Opens an existing file; a missing one fails with 53 and nothing is created.
    InputFile open_for_reading(std::string_view name) const;

    // Creates or replaces the file with exactly these bytes, through a temporary file that
    // is renamed over the target, so a failed write keeps the previous file.
    void write_file(std::string_view name, std::span<const std::uint8_t> bytes) const;

    void delete_file(std::string_view name) const;

    // Entries matching a wildcard pattern such as "*.DMP", in directory order (stable).
    std::vector<DirectoryEntry> list(std::string_view pattern) const;

    // The listing's directory line: the drive, ":" and the directory's path.
    std::string directory_line() const;

    std::uint64_t free_bytes() const;

private:
    std::filesystem::path directory_;
};

}  // namespace glyphora
