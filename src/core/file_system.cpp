#include "core/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "core/descriptor.h"
#include "core/dos_directory.h"
#include "core/dos_path.h"
#include "core/failure.h"
#include "core/failure_from_errno.h"

namespace glyphora {

namespace {

constexpr int kTemporaryNameAttempts = 100;

// Whether another open file description holds a lock on the file that conflicts with a
// lock of `type` (F_RDLCK to read, F_WRLCK to replace or delete).
bool locked_by_other(int descriptor, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (::fcntl(descriptor, F_OFD_GETLK, &lock) != 0) return false;  // no locks here
    return lock.l_type != F_UNLCK;
}

struct ExistingFile {
    std::filesystem::path path;  // a symbolic link is followed to its file
    struct stat status {};
};

// Checks that an existing entry may be replaced or deleted: a regular file, writable, not
// locked.
ExistingFile check_replaceable(const DirectoryEntry& entry) {
    if (entry.is_directory) throw Failure(failure_code::kPathFileAccessError);
    ExistingFile file{entry.real_path, {}};
    if (::stat(file.path.c_str(), &file.status) != 0) {
        if (errno == ENOENT) return {entry.real_path, {}};  // a dangling link is replaced
        fail_with_errno(errno);
    }
    if (!S_ISREG(file.status.st_mode)) throw Failure(failure_code::kPathFileAccessError);
    // A file without write permission for anyone is read-only, also to root.
    if ((file.status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        throw Failure(failure_code::kPathFileAccessError);
    }
    if (::faccessat(AT_FDCWD, file.path.c_str(), W_OK, AT_EACCESS) != 0) fail_with_errno(errno);
    Descriptor descriptor(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (descriptor.get() >= 0 && locked_by_other(descriptor.get(), F_WRLCK)) {
        throw Failure(failure_code::kPermissionDenied);
    }
    std::error_code error;
    auto target = std::filesystem::canonical(file.path, error);
    if (!error) file.path = std::move(target);
    return file;
}

InputFile open_path(const std::filesystem::path& path) {
    Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (descriptor.get() < 0) fail_with_errno(errno);
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0) fail_with_errno(errno);
    if (!S_ISREG(status.st_mode)) throw Failure(failure_code::kPathFileAccessError);
    if (locked_by_other(descriptor.get(), F_RDLCK)) throw Failure(failure_code::kPermissionDenied);
    return InputFile(descriptor.release(), static_cast<std::uint64_t>(status.st_size));
}

constexpr std::string_view kTemporaryPrefix = ".glyphora-";
constexpr std::string_view kTemporarySuffix = ".tmp";
// A temporary file of an older version (no process number in its name) is taken for stale
// only this long after it was last written.
constexpr std::chrono::seconds kUnnamedOwnerAge{60};

std::filesystem::path temporary_path(const std::filesystem::path& directory,
                                     std::random_device& random) {
    std::string name(kTemporaryPrefix);
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(random());
    name += kTemporarySuffix;
    return directory / name;
}

// The process number in a temporary file's name: ".glyphora-PID-N.tmp", or 0 for an older
// version's ".glyphora-N.tmp"; nullopt for any other name.
std::optional<pid_t> temporary_owner(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
        return std::nullopt;
    }
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    const auto all_digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 20 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto dash = name.find('-');
    if (dash == std::string_view::npos) {
        return all_digits(name) ? std::optional<pid_t>(0) : std::nullopt;
    }
    const auto pid = name.substr(0, dash);
    if (!all_digits(pid) || !all_digits(name.substr(dash + 1)) || pid.size() > 9) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

void sync_directory(const std::filesystem::path& directory) {
    Descriptor descriptor(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.get() < 0) return;  // the rename is done; nothing more can be made sure
    if (::fsync(descriptor.get()) != 0 && errno != EINVAL) fail_with_errno(errno);
}

// A temporary file beside the target; nothing of it remains unless it was renamed into place.
// Where the file system allows, it has no name until it is complete (O_TMPFILE), so even a
// killed process leaves nothing behind; elsewhere its name carries the process number, for
// sweep_stale_temporaries.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& directory) : directory_(directory) {
        const auto where = directory.empty() ? std::filesystem::path(".") : directory;
        descriptor_ = ::open(where.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor_ >= 0) return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            fail_with_errno(errno, MissingMeans::kPathNotFound);
        }
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            path_ = temporary_path(directory, random_);
            descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor_ >= 0) return;
            if (errno != EEXIST) fail_with_errno(errno, MissingMeans::kPathNotFound);
        }
        throw Failure(failure_code::kPathFileAccessError);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (!path_.empty() && !committed_) ::unlink(path_.c_str());
    }

    void take_owner_and_mode(const struct stat& status) const {
        // Best effort: a file replaced by another user keeps its owner where we may say so.
        if (::fchown(descriptor_, status.st_uid, status.st_gid) != 0) {
            // keeps our own ownership
        }
        if (::fchmod(descriptor_, status.st_mode & 07777) != 0) {
            // keeps the default mode
        }
    }

    void write(std::span<const std::uint8_t> bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const auto written = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                fail_with_errno(errno);
            }
            if (written == 0) throw Failure(failure_code::kDiskFull);
            done += static_cast<std::size_t>(written);
        }
    }

    void commit(const std::filesystem::path& target) {
        if (::fsync(descriptor_) != 0 && errno != EINVAL) fail_with_errno(errno);
        if (path_.empty()) give_name();
        if (::close(std::exchange(descriptor_, -1)) != 0 && errno != EINTR) {
            fail_with_errno(errno);
        }
        if (::rename(path_.c_str(), target.c_str()) != 0) fail_with_errno(errno);
        committed_ = true;
        sync_directory(target.parent_path());
    }

  private:
    // The complete unnamed file gets a temporary name beside the target, for the rename.
    void give_name() {
        const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            path_ = temporary_path(directory_, random_);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(descriptor_, "", AT_FDCWD, path_.c_str(), AT_EMPTY_PATH) == 0) {
                return;
            }
            if (errno != EEXIST) {
                const int error = errno;
                path_.clear();
                fail_with_errno(error);
            }
        }
        path_.clear();
        throw Failure(failure_code::kPathFileAccessError);
    }

    std::filesystem::path directory_;
    std::random_device random_;
    std::filesystem::path path_;  // empty while the file has no name
    int descriptor_ = -1;
    bool committed_ = false;
};

}  // namespace

FileSystem::FileSystem(std::filesystem::path directory) : directory_(std::move(directory)) {}

InputFile FileSystem::open_for_reading(std::string_view name) const {
    const auto resolved = resolve_file_name(directory_, name);
    if (!resolved.existing) throw Failure(failure_code::kFileNotFound);
    if (resolved.existing->is_directory) throw Failure(failure_code::kPathFileAccessError);
    return open_path(resolved.existing->real_path);
}

void FileSystem::write_file(std::string_view name, std::span<const std::uint8_t> bytes) const {
    write_file(name, {bytes});
}

void FileSystem::write_file(std::string_view name,
                            std::initializer_list<std::span<const std::uint8_t>> blocks) const {
    const auto resolved = resolve_file_name(directory_, name);
    std::optional<ExistingFile> existing;
    if (resolved.existing) existing = check_replaceable(*resolved.existing);
    const auto target = existing ? existing->path : resolved.path();
    TemporaryFile temporary(target.parent_path());
    if (existing && existing->status.st_mode != 0) temporary.take_owner_and_mode(existing->status);
    for (const auto& block : blocks) temporary.write(block);
    temporary.commit(target);
}

void FileSystem::delete_file(std::string_view name) const {
    const auto resolved = resolve_file_name(directory_, name);
    if (!resolved.existing) throw Failure(failure_code::kFileNotFound);
    check_replaceable(*resolved.existing);
    if (::unlink(resolved.existing->real_path.c_str()) != 0) fail_with_errno(errno);
}

std::vector<DirectoryEntry> FileSystem::list(std::string_view pattern) const {
    const auto resolved = resolve_pattern(directory_, pattern);
    auto entries = read_dos_directory(resolved.directory);
    std::erase_if(entries, [&](const DirectoryEntry& entry) {
        return !matches_pattern(resolved.name, ShortName{entry.name, entry.extension});
    });
    if (entries.empty()) throw Failure(failure_code::kFileNotFound);
    return entries;
}

std::string FileSystem::directory_line() const {
    std::error_code error;
    auto path = std::filesystem::absolute(directory_.empty() ? "." : directory_, error);
    if (error) path = directory_;
    std::vector<std::string> components;
    for (const auto& component : path.lexically_normal().relative_path()) {
        const auto text = component.string();
        if (text.empty()) continue;
        const auto cp437_text = host_name_to_cp437(text);
        std::string shown = "\\";
        shown += upper_ascii(cp437_text ? *cp437_text : std::string(text.size(), '?'));
        components.push_back(std::move(shown));
    }
    constexpr std::string_view kDrive = "C:";
    std::string tail;
    for (const auto& component : components) tail += component;
    if (tail.empty()) return std::string(kDrive) + "\\";
    if (kDrive.size() + tail.size() <= kDirectoryLineColumns) return std::string(kDrive) + tail;
    // A host path can be longer than a DOS one: the line keeps its last components, so that
    // it stays on one row and the entries start on the row below it.
    constexpr std::string_view kCut = "\\...";
    const std::size_t room = kDirectoryLineColumns - kDrive.size() - kCut.size();
    tail.clear();
    for (auto component = components.rbegin(); component != components.rend(); ++component) {
        if (component->size() + tail.size() > room) break;
        tail.insert(0, *component);
    }
    if (tail.empty()) tail = components.back().substr(components.back().size() - room);
    return std::string(kDrive) + std::string(kCut) + tail;
}

void FileSystem::sweep_stale_temporaries() const {
    const auto directory = directory_.empty() ? std::filesystem::path(".") : directory_;
    const auto started = std::filesystem::file_time_type::clock::now();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const auto owner = temporary_owner(entry.path().filename().native());
        if (!owner || *owner == ::getpid()) continue;
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid()) {
            continue;
        }
        std::error_code time_error;
        const auto written = entry.last_write_time(time_error);
        if (time_error) continue;
        const bool stale = *owner != 0
                               ? written < started && ::kill(*owner, 0) != 0 && errno == ESRCH
                               : written < started - kUnnamedOwnerAge;
        if (stale) ::unlink(entry.path().c_str());
    }
}

std::uint64_t FileSystem::free_bytes() const {
    struct statvfs status {};
    const auto directory = directory_.empty() ? std::filesystem::path(".") : directory_;
    if (::statvfs(directory.c_str(), &status) != 0) {
        fail_with_errno(errno, MissingMeans::kPathNotFound);
    }
    return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
}

}  // namespace glyphora
