#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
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

// A file opened for reading; its bytes are read in blocks from the start on.
class InputFile {
  public:
    InputFile() = default;
    InputFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // The size when the file was opened.
    std::uint64_t size() const { return size_; }

    // Reads up to into.size() bytes from where the last read ended; returns how many were
    // read, fewer only at the end of the file. A read error fails with its code.
    std::size_t read(std::span<std::uint8_t> into);

  private:
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
};

// The DOS file system's semantics on a directory of the host: 8.3 names, matched
// case-insensitively, errno mapped to failure codes, writes that replace a file only once
// they are complete.
//
// Names are code page 437 text: "PIC.DMP", "PIC     .DMP" as a listing shows it, "SUB\PIC.DMP",
// "../PIC.DMP", "/tmp/PIC.DMP" or "C:\TMP\PIC.DMP" (C is the only drive; "\" and "/" both
// separate directories). The last component must be of the 8.3 form (else 64); an existing
// file is found by its listed name, letter case ignored, aliases included; a new file gets
// the name as typed. Every failure is raised as a Failure with its code.
inline constexpr std::size_t kDirectoryLineColumns = 80;

class FileSystem {
  public:
    explicit FileSystem(std::filesystem::path directory);

    const std::filesystem::path& directory() const { return directory_; }

    // Opens an existing regular file; a missing one fails with 53 and nothing is created,
    // a directory (or a device) with 75, a file locked by another process with 70.
    InputFile open_for_reading(std::string_view name) const;

    // Creates or replaces the file with exactly these bytes, through a temporary file that
    // is renamed over the target, so a failed write keeps the previous file and leaves no
    // partial one; the directory is synced after the rename. A replaced file keeps its mode; a
    // read-only one (no write permission for anyone) is refused with 75, also for root.
    void write_file(std::string_view name, std::span<const std::uint8_t> bytes) const;
    // The same with the bytes given as consecutive blocks.
    void write_file(std::string_view name,
                    std::initializer_list<std::span<const std::uint8_t>> blocks) const;

    // A missing file fails with 53, a directory with 75.
    void delete_file(std::string_view name) const;

    // Entries (files and subdirectories) whose listed names match a wildcard pattern such as
    // "*.DMP", letter case ignored, sorted by host name so the order is stable. Nothing
    // matching fails with 53, as the DOS listing does.
    std::vector<DirectoryEntry> list(std::string_view pattern) const;

    // The listing's directory line: the drive, ":" and the directory's full path in DOS
    // form, upper case with "\" separators ("C:\HOME\USER\PICS"). Display only. A path
    // too long for one row keeps its last components behind "C:\..." ("C:\...\USER\PICS").
    std::string directory_line() const;

    // Removes the temporary files that killed writers of this program left in the directory
    // (see is_stale_temporary): never one that a running copy still writes. Done once at start.
    void sweep_stale_temporaries() const;

    // Free bytes of the directory's file system for an unprivileged user.
    std::uint64_t free_bytes() const;

  private:
    std::filesystem::path directory_;
};

}  // namespace glyphora
