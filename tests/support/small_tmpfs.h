#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace glyphora::testing {

// A small tmpfs of its own, for faults as they happen: a full disk (write until it is), a
// read-only file system (remounted so). Mounting needs root; without it `mounted()` is false and
// `why_not()` says why, for the test's skip line. Unmounted with the object.
class SmallTmpfs {
  public:
    explicit SmallTmpfs(std::size_t bytes = 64 * 1024);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_not_; }
    const std::filesystem::path& path() const { return path_; }

    // Fills the file system to its last byte with one file; true when it is full.
    bool fill();
    bool make_read_only();

  private:
    std::filesystem::path base_;
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_not_;
};

}  // namespace glyphora::testing
