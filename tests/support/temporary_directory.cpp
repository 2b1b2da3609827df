/*
 * Creates a private directory with a random name for as long as the object lives, and lists entry
 * names in an order that tests can compare.
 */
#include "support/temporary_directory.h"

#include <algorithm>
#include <random>
#include <string>

namespace glyphora::testing {

TemporaryDirectory::TemporaryDirectory() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("glyphora-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(path_)) break;
    }
    // Private, as a rescue directory must be, whatever the umask.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // A test may have taken permissions away; the owner needs them back to list and delete what is
    // inside. Errors go to `ignored` because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> names_in(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so equality checks need the sort.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace glyphora::testing
