/*
 * Gives a test a directory that can really run out of space or turn read-only, by mounting a
 * size-limited tmpfs below a freshly named temporary directory. The constructor records whether
 * the mount worked; the destructor unmounts before it deletes the directories.
 */
#include "support/small_tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <random>

namespace glyphora::testing {

SmallTmpfs::SmallTmpfs(std::size_t bytes) {
    std::random_device random;
    const auto temporary = std::filesystem::temp_directory_path();
    for (;;) {
        base_ = temporary / ("glyphora-tmpfs-" + std::to_string(random()));
        // False means the name is already there, so another number is drawn instead of sharing
        // that directory.
        if (std::filesystem::create_directory(base_)) break;
    }
    path_ = base_ / "fs";
    std::filesystem::create_directory(path_);
    if (::geteuid() != 0) {
        why_not_ = "mounting a small tmpfs needs root (the tests run as root in CI)";
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_)
        why_not_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
}

SmallTmpfs::~SmallTmpfs() {
    // MNT_DETACH works even while a file inside is still open; a mount point could not be removed
    // below.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
}

bool SmallTmpfs::fill() {
    const int descriptor =
        ::open((path_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0) return false;
    const std::array<char, 4096> block{};
    while (::write(descriptor, block.data(), block.size()) > 0) {
    }
    // Single bytes take what a whole block no longer fits in, and the failure that ends this loop
    // sets the errno tested next.
    while (::write(descriptor, block.data(), 1) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(descriptor);
    return full;
}

bool SmallTmpfs::make_read_only() {
    return mounted_ &&
           ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace glyphora::testing
