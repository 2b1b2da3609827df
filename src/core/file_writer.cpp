/*
 * Builds a file under a temporary identity and gives it its real name only when it is whole. The
 * constructor makes the temporary file, write() fills it, place() links or renames it, and the
 * destructor removes what was not placed. The methods share temporary_: while it holds text, a
 * directory entry of that name is this writer's to rename or unlink, so each path that loses or
 * gives up the name empties it. The functions at the end serve the cleanup of leftovers, reading
 * the process number back out of such names.
 */
#include "core/file_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "core/read_write_all.h"
#include "core/text_builder.h"

namespace glyphora {

namespace {

constexpr std::string_view kTemporaryPrefix = ".glyphora-";
constexpr std::string_view kTemporarySuffix = ".tmp";
// Bounds the retries after name collisions, so a directory that keeps answering EEXIST ends in an
// error and not in an endless loop.
constexpr int kNameAttempts = 100;

// Unpredictable where the kernel gives random bytes; else at least unlikely to repeat (the
// name is created exclusively, so a repeat only costs another try).
std::uint64_t random_number(const void* salt) noexcept {
    std::uint64_t value = 0;
    // GRND_NONBLOCK makes the call fail rather than wait for the kernel's random pool; a failed or
    // short read falls through to the clock.
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == sizeof value) return value;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The multiplication spreads the nanoseconds over the high bits; the salt, the writer's
    // address, separates two writers that read the same time.
    return static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^
           static_cast<std::uint64_t>(now.tv_sec) ^ reinterpret_cast<std::uintptr_t>(salt);
}

// The longest name has 10 + 10 + 1 + 20 + 4 = 45 characters (prefix, process number, dash, 64-bit
// number, suffix), which fits the 64 bytes of temporary_.
void make_temporary_name(std::span<char> into, std::uint64_t random) noexcept {
    TextBuilder(into)
        .add(kTemporaryPrefix)
        .add_number(static_cast<std::uint64_t>(::getpid()))
        .add("-")
        .add_number(random)
        .add(kTemporarySuffix);
}

// Twenty digits are enough for the largest 64-bit number, 18446744073709551615.
bool all_digits(std::string_view text) {
    return !text.empty() && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process number in a writer's temporary name ".glyphora-PID-N.tmp"; none for any other.
std::optional<pid_t> temporary_owner(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
        return std::nullopt;
    }
    // The prefix ends in "-" and the suffix starts with ".", so the two cannot overlap and both
    // removals stay within the name.
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    const auto dash = name.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto pid = name.substr(0, dash);
    // Nine digits at most, 999999999, fit a 32-bit pid_t, so the conversion below can neither
    // throw nor overflow. ".glyphora-123-456.tmp" gives 123; a second dash in the rest fails the
    // digit check.
    if (!all_digits(pid) || pid.size() > 9 || !all_digits(name.substr(dash + 1))) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

}  // namespace

FileWriter::FileWriter(int directory, mode_t mode, TemporaryKind kind) noexcept
    : directory_(directory) {
    if (kind == TemporaryKind::kUnnamedWherePossible) {
        // O_TMPFILE takes the directory itself as its path, hence ".". Any error not listed below,
        // such as a full disk, is final and is not retried with a named file.
        descriptor_ = ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        // A file system without unnamed files says so in one of these ways.
        if (descriptor_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error_ = errno;
            return;
        }
    }
    if (descriptor_ < 0) make_named(mode);
    if (descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        // a file system without locks: the process number in the name still tells
    }
}

void FileWriter::make_named(mode_t mode) noexcept {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        make_temporary_name(temporary_, random_number(this));
        descriptor_ = ::openat(directory_, temporary_.data(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor_ >= 0) return;
        // Only a taken name is worth another try; other errors would come back for each name.
        if (errno != EEXIST) break;
    }
    error_ = errno;
    // The name was never created by this writer, so the destructor must not unlink it.
    temporary_[0] = '\0';
}

FileWriter::~FileWriter() {
    // The name goes first, while the lock still shows the file is in use.
    if (!placed_ && temporary_[0] != '\0') ::unlinkat(directory_, temporary_.data(), 0);
    // An unnamed file that was never linked disappears with this close.
    if (descriptor_ >= 0) ::close(descriptor_);
}

int FileWriter::write(std::span<const std::uint8_t> bytes) noexcept {
    if (descriptor_ < 0) return error_ != 0 ? error_ : EBADF;
    const int error = write_all(descriptor_, bytes);
    // The first error is kept, and place() returns it even if later writes succeed.
    if (error != 0 && write_error_ == 0) write_error_ = error;  // the file is not whole
    return error;
}

int FileWriter::set_mode(mode_t mode) noexcept {
    if (descriptor_ < 0) return error_ != 0 ? error_ : EBADF;
    // The mask drops the file type bits, so an st_mode can be passed as it is: 0100644 becomes
    // 0644. Unlike the mode at creation, this one is not reduced by the umask.
    return ::fchmod(descriptor_, mode & 07777) == 0 ? 0 : errno;
}

// A change of owner can clear the set-user-ID and set-group-ID bits, so a mode that has them must
// be set after this call.
int FileWriter::set_owner(uid_t owner, gid_t group) noexcept {
    if (descriptor_ < 0) return error_ != 0 ? error_ : EBADF;
    return ::fchown(descriptor_, owner, group) == 0 ? 0 : errno;
}

int FileWriter::sync() noexcept {
    if (descriptor_ < 0) return error_ != 0 ? error_ : EBADF;
    if (!synced_) {
        // EINVAL means that the descriptor does not support syncing, which counts as success.
        if (::fsync(descriptor_) != 0 && errno != EINVAL) return errno;
        synced_ = true;
    }
    return 0;
}

int FileWriter::place(const char* name, Placement placement, Durability durability) noexcept {
    if (descriptor_ < 0) return error_ != 0 ? error_ : EBADF;
    if (placed_) return EALREADY;
    if (write_error_ != 0) return write_error_;
    const bool synced = durability == Durability::kSynced;
    if (const int error = synced ? sync() : 0; error != 0) return error;
    int result = 0;
    if (placement == Placement::kNewName) {
        result = temporary_[0] == '\0' ? link_unnamed(name) : move_without_replacing(name);
    } else {
        // linkat cannot replace an existing name but rename can, so an unnamed file first gets a
        // temporary name.
        if (temporary_[0] == '\0') result = name_unnamed();
        if (result == 0) {
            result = ::renameat(directory_, temporary_.data(), directory_, name) == 0 ? 0 : errno;
        }
        if (result == 0) temporary_[0] = '\0';
    }
    if (result != 0) return result;
    // Set before the directory sync, because the file has its name even if that sync fails; a
    // further place() then returns EALREADY.
    placed_ = true;
    // The new name survives a power cut.
    if (synced && ::fsync(directory_) != 0 && errno != EINVAL) return errno;
    return 0;
}

int FileWriter::release() noexcept {
    // With -1 left behind the destructor closes nothing, and later calls that need the descriptor
    // return EBADF.
    return std::exchange(descriptor_, -1);
}

int FileWriter::link_unnamed(const char* name) noexcept {
    std::array<char, 40> self{};
    TextBuilder(self).add("/proc/self/fd/").add_number(static_cast<std::uint64_t>(descriptor_));
    // The /proc entry is a symbolic link; without AT_SYMLINK_FOLLOW the link itself would be the
    // source, not the open file.
    if (::linkat(AT_FDCWD, self.data(), directory_, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    const int through_proc = errno;
    if (through_proc == EEXIST) return EEXIST;
    // Without /proc: the descriptor itself, where the process may link it.
    if (::linkat(descriptor_, "", directory_, name, AT_EMPTY_PATH) == 0) return 0;
    // ENOENT points to a missing /proc, so the second attempt's errno tells more; otherwise the
    // first one does.
    return through_proc == ENOENT ? errno : through_proc;
}

int FileWriter::name_unnamed() noexcept {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        make_temporary_name(temporary_, random_number(this));
        const int result = link_unnamed(temporary_.data());
        if (result == 0) return 0;
        if (result != EEXIST) {
            // The name may belong to another file, so it is forgotten before the destructor could
            // unlink it.
            temporary_[0] = '\0';
            return result;
        }
    }
    temporary_[0] = '\0';
    return EEXIST;
}

int FileWriter::move_without_replacing(const char* name) noexcept {
    if (::renameat2(directory_, temporary_.data(), directory_, name, RENAME_NOREPLACE) == 0) {
        temporary_[0] = '\0';
        return 0;
    }
    // Other errors, EEXIST among them, leave the temporary name in place, so the caller can try
    // another name.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without that rename: a second link, then the temporary name goes.
    if (::linkat(directory_, temporary_.data(), directory_, name, 0) != 0) return errno;
    ::unlinkat(directory_, temporary_.data(), 0);
    temporary_[0] = '\0';
    return 0;
}

Descriptor open_directory_of(const std::filesystem::path& file) {
    const auto directory = file.parent_path();
    return Descriptor(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool is_stale_temporary(int directory, std::string_view name,
                        std::chrono::system_clock::time_point started) {
    const auto owner = temporary_owner(name);
    if (!owner || *owner == ::getpid()) return false;
    // Signal 0 only tests whether the process exists; just ESRCH proves that it is gone.
    if (::kill(*owner, 0) == 0 || errno != ESRCH) return false;  // it runs (maybe as another user)
    const std::string file_name(name);
    // O_NONBLOCK keeps a FIFO of that name from blocking the open, and O_NOFOLLOW refuses a
    // symbolic link.
    Descriptor file(::openat(directory, file_name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return false;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return false;
    }
    const auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) +
            std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
    if (written >= started) return false;
    // LOCK_NB makes a held lock fail at once instead of waiting for its writer.
    return ::flock(file.get(), LOCK_EX | LOCK_NB) == 0;  // no writer holds it
}

}  // namespace glyphora
