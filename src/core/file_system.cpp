/*
 * Carries out the file operations asked for by typed names: reading, writing, deleting and
 * listing, besides showing the directory and its free space. Names are first resolved against the
 * stored directory, then the file found is checked, and only then is anything changed. Locks held
 * by others are asked about but none is taken. New contents are written in full before they are
 * placed under the target's name, and most host errors end as a Failure.
 */
#include "core/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "core/descriptor.h"
#include "core/dos_directory.h"
#include "core/dos_path.h"
#include "core/failure.h"
#include "core/failure_from_errno.h"
#include "core/file_writer.h"

namespace glyphora {

namespace {

// Whether another open file description holds a lock on the file that conflicts with a
// lock of `type` (F_RDLCK to read, F_WRLCK to replace or delete).
bool locked_by_other(int descriptor, short type) {
    // Zeroed start and length cover the whole file, and the zero process id is required by the
    // F_OFD_ commands.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (::fcntl(descriptor, F_OFD_GETLK, &lock) != 0) return false;  // no locks here
    // The call overwrites the type: F_UNLCK when nothing conflicts, else the type of the lock in
    // the way.
    return lock.l_type != F_UNLCK;
}

// A mode of 0 in the status means that no file was examined, as with a dangling link; write_file
// then has no owner or mode to carry over.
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
    // AT_EACCESS asks for the effective user, under whom the file operations run, instead of the
    // real one.
    if (::faccessat(AT_FDCWD, file.path.c_str(), W_OK, AT_EACCESS) != 0) fail_with_errno(errno);
    Descriptor descriptor(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // A file that may be written but not read cannot be opened here and goes without the lock
    // test.
    if (descriptor.get() >= 0 && locked_by_other(descriptor.get(), F_WRLCK)) {
        throw Failure(failure_code::kPermissionDenied);
    }
    std::error_code error;
    // With the link resolved, write_file replaces the file behind it and the link stays. If that
    // fails, the entry's own path is kept.
    auto target = std::filesystem::canonical(file.path, error);
    if (!error) file.path = std::move(target);
    return file;
}

InputFile open_path(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait forever; opened this way,
    // it is refused below as not regular.
    Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (descriptor.get() < 0) fail_with_errno(errno);
    struct stat status {};
    // Asks the open descriptor, not the path, so type and size belong to the very file that will
    // be read.
    if (::fstat(descriptor.get(), &status) != 0) fail_with_errno(errno);
    if (!S_ISREG(status.st_mode)) throw Failure(failure_code::kPathFileAccessError);
    if (locked_by_other(descriptor.get(), F_RDLCK)) throw Failure(failure_code::kPermissionDenied);
    return InputFile(descriptor.release(), static_cast<std::uint64_t>(status.st_size));
}

}  // namespace

FileSystem::FileSystem(std::filesystem::path directory) : directory_(std::move(directory)) {}

InputFile FileSystem::open_for_reading(std::string_view name) const {
    const auto resolved = resolve_file_name(directory_, name);
    // A dangling link is listed and passes here; open_path then raises the same code, from ENOENT.
    if (!resolved.existing) throw Failure(failure_code::kFileNotFound);
    if (resolved.existing->is_directory) throw Failure(failure_code::kPathFileAccessError);
    return open_path(resolved.existing->real_path);
}

void FileSystem::write_file(std::string_view name, std::span<const std::uint8_t> bytes) const {
    // The braces pick the overload that takes a list of blocks; without them this function would
    // call itself.
    write_file(name, {bytes});
}

void FileSystem::write_file(std::string_view name,
                            std::initializer_list<std::span<const std::uint8_t>> blocks) const {
    const auto resolved = resolve_file_name(directory_, name);
    std::optional<ExistingFile> existing;
    if (resolved.existing) existing = check_replaceable(*resolved.existing);
    const auto target = existing ? existing->path : resolved.path();
    // The directory of the target, which for a link is that of the file behind it and not of the
    // link.
    const Descriptor directory = open_directory_of(target);
    if (directory.get() < 0) fail_with_errno(errno, MissingMeans::kPathNotFound);
    FileWriter writer(directory.get(), 0666);
    if (writer.error() != 0) fail_with_errno(writer.error(), MissingMeans::kPathNotFound);
    if (existing && existing->status.st_mode != 0) {
        // Best effort: a file replaced by another user keeps its owner where we may say so.
        if (writer.set_owner(existing->status.st_uid, existing->status.st_gid) != 0) {
            // keeps our own ownership
        }
        if (writer.set_mode(existing->status.st_mode) != 0) {
            // keeps the default mode
        }
    }
    // The blocks are joined in the order given. A failure leaves before place() is reached, so the
    // old file still stands under its name.
    for (const auto& block : blocks) {
        if (const int error = writer.write(block); error != 0) fail_with_errno(error);
    }
    if (const int error = writer.place(target.filename().c_str(), Placement::kReplace); error != 0)
        fail_with_errno(error);
}

void FileSystem::delete_file(std::string_view name) const {
    const auto resolved = resolve_file_name(directory_, name);
    if (!resolved.existing) throw Failure(failure_code::kFileNotFound);
    // Called for its failures alone; the resolved path it returns is not used.
    check_replaceable(*resolved.existing);
    // Removes the entry itself: for a symbolic link the link goes and its file stays, although the
    // checks looked at the file.
    if (::unlink(resolved.existing->real_path.c_str()) != 0) fail_with_errno(errno);
}

std::vector<DirectoryEntry> FileSystem::list(std::string_view pattern) const {
    const auto resolved = resolve_pattern(directory_, pattern);
    auto entries = read_dos_directory(resolved.directory);
    // Filtering comes after the aliases are given out, so a file has the same alias whatever the
    // pattern.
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
        // A path that ends in a separator yields an empty last component.
        if (text.empty()) continue;
        const auto cp437_text = host_name_to_cp437(text);
        std::string shown = "\\";
        // A component with any character outside code page 437 is shown wholly as question marks,
        // one for each byte of its UTF-8 form.
        shown += upper_ascii(cp437_text ? *cp437_text : std::string(text.size(), '?'));
        components.push_back(std::move(shown));
    }
    constexpr std::string_view kDrive = "C:";
    std::string tail;
    for (const auto& component : components) tail += component;
    // The root has no components and is shown as "C:\".
    if (tail.empty()) return std::string(kDrive) + "\\";
    if (kDrive.size() + tail.size() <= kDirectoryLineColumns) return std::string(kDrive) + tail;
    // A host path can be longer than a DOS one: the line keeps its last components, so that
    // it stays on one row and the entries start on the row below it.
    constexpr std::string_view kCut = "\\...";
    // The drive and the cut mark take 2 and 4 columns, so the components have the line's width
    // less 6.
    const std::size_t room = kDirectoryLineColumns - kDrive.size() - kCut.size();
    tail.clear();
    for (auto component = components.rbegin(); component != components.rend(); ++component) {
        // Stops at the first component that does not fit, even if a shorter one lies before it, so
        // the part shown has no gaps.
        if (component->size() + tail.size() > room) break;
        tail.insert(0, *component);
    }
    // The last component alone is longer than the room, so its end is shown; the start position
    // cannot fall below zero.
    if (tail.empty()) tail = components.back().substr(components.back().size() - room);
    return std::string(kDrive) + std::string(kCut) + tail;
}

void FileSystem::sweep_stale_temporaries() const {
    // Taken once before the scan, so each name is judged against the same moment.
    const auto started = std::chrono::system_clock::now();
    Descriptor directory(
        ::open(directory_.empty() ? "." : directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The sweep is optional work: a directory that cannot be opened is passed over without a
    // failure, and so is a file that cannot be deleted.
    if (directory.get() < 0) return;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             directory_.empty() ? std::filesystem::path(".") : directory_, error)) {
        const std::string name = entry.path().filename().string();
        if (is_stale_temporary(directory.get(), name, started)) {
            ::unlinkat(directory.get(), name.c_str(), 0);
        }
    }
}

std::uint64_t FileSystem::free_bytes() const {
    struct statvfs status {};
    const auto directory = directory_.empty() ? std::filesystem::path(".") : directory_;
    if (::statvfs(directory.c_str(), &status) != 0) {
        fail_with_errno(errno, MissingMeans::kPathNotFound);
    }
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // give 4096000 bytes. The cast comes first so that the product is formed in 64 bits.
    return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
}

}  // namespace glyphora
