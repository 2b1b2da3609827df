#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace glyphora::testing {

// A fresh temporary directory, removed with the object.
class TemporaryDirectory {
  public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The names in a directory, sorted.
std::vector<std::string> names_in(const std::filesystem::path& directory);

}  // namespace glyphora::testing
