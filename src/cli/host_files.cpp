#include "cli/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "core/descriptor.h"

namespace glyphora {

namespace {

constexpr int kTemporaryNameAttempts = 100;

[[noreturn]] void fail(const std::string& path, int error_number) {
    throw FileError(path, std::strerror(error_number));
}

// A temporary file beside the target; removed unless it was renamed into place.
class TemporaryFile {
  public:
    // `name` is the target as the user named it, for messages.
    TemporaryFile(const std::string& name, std::filesystem::path target)
        : name_(name), target_(std::move(target)) {
        auto directory = target_.parent_path();
        if (directory.empty()) directory = ".";
        std::random_device random;
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            path_ = directory / (".glyphora-" + std::to_string(random()) + ".tmp");
            descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor_ >= 0) return;
            if (errno != EEXIST) fail(name_, errno);
        }
        fail(name_, EEXIST);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (!committed_) ::unlink(path_.c_str());
    }

    void keep_mode(mode_t mode) const {
        if (::fchmod(descriptor_, mode & 07777) != 0) fail(name_, errno);
    }

    void write(std::span<const std::uint8_t> bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const auto written = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                fail(name_, errno);
            }
            if (written == 0) fail(name_, ENOSPC);
            done += static_cast<std::size_t>(written);
        }
    }

    // A file that replaces another reaches the disk before the rename, so that a power cut
    // leaves the old one or the new one; a new file has nothing to lose and is not waited for.
    void commit(bool replaces) {
        if (replaces && ::fsync(descriptor_) != 0 && errno != EINVAL) fail(name_, errno);
        if (::close(std::exchange(descriptor_, -1)) != 0 && errno != EINTR) fail(name_, errno);
        if (::rename(path_.c_str(), target_.c_str()) != 0) fail(name_, errno);
        committed_ = true;
    }

    // Takes the target's name only where there is none.
    void commit_new() {
        if (::close(std::exchange(descriptor_, -1)) != 0 && errno != EINTR) fail(name_, errno);
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) ==
            0) {
            committed_ = true;
            return;
        }
        // File systems without the flag: a hard link fails just as well on a taken name.
        if (errno != EINVAL && errno != ENOSYS) fail(name_, errno);
        if (::link(path_.c_str(), target_.c_str()) != 0) fail(name_, errno);
    }

  private:
    std::string name_;
    std::filesystem::path target_;
    std::filesystem::path path_;
    int descriptor_ = -1;
    bool committed_ = false;
};

}  // namespace

FileBytes read_input_file(const std::string& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) fail(path, errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) fail(path, errno);
    if (S_ISDIR(status.st_mode)) fail(path, EISDIR);
    if (!S_ISREG(status.st_mode)) throw FileError(path, "Not a regular file");
    if (static_cast<std::uint64_t>(status.st_size) > kLargestInputBytes)
        throw FileError(path, "Too large for a picture (more than 64 MiB)");
    FileBytes bytes(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(path, errno);
        }
        if (got == 0) break;  // the file got shorter meanwhile
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

bool is_same_file(const std::string& one, const std::string& other) {
    struct stat first {};
    struct stat second {};
    return ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       Replacing replacing) {
    struct stat status {};
    if (replacing == Replacing::kRefused) {
        if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) fail(path, EISDIR);
        TemporaryFile temporary(path, path);
        temporary.write(bytes);
        temporary.commit_new();
        return;
    }
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) fail(path, EISDIR);
    if (exists && !S_ISREG(status.st_mode)) throw FileError(path, "Not a regular file");
    // A symbolic link keeps pointing at the file it names, which is the one replaced.
    std::error_code error;
    auto target = exists ? std::filesystem::canonical(path, error) : std::filesystem::path(path);
    if (error) target = path;
    TemporaryFile temporary(path, target);
    if (exists) temporary.keep_mode(status.st_mode);
    temporary.write(bytes);
    temporary.commit(exists);
}

}  // namespace glyphora
