/*
 * Creates, holds and deletes the file that keeps the picture while the shell runs.
 * ParkingFile::create first deals with a file already under the name, passing a leftover picture
 * to the caller, then writes the new file and places it. The returned object owns the descriptor
 * until it is removed or destroyed, and keeps a copy of the image to compare with later.
 */
#include "core/parking_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "core/descriptor.h"
#include "core/dos_path.h"
#include "core/failure.h"
#include "core/failure_from_errno.h"
#include "core/file_writer.h"
#include "core/read_write_all.h"
#include "core/screen_image_codec.h"

namespace glyphora {

namespace {

// The bytes of a file that is not locked by a running copy; 75 when it is, or when it is
// not a regular file.
std::vector<std::uint8_t> unlocked_contents(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) fail_with_errno(errno);
    // A shared lock is refused while another open file holds the exclusive one; LOCK_NB makes that
    // an error at once instead of a wait.
    if (::flock(file.get(), LOCK_SH | LOCK_NB) != 0)
        throw Failure(failure_code::kPathFileAccessError);
    // One byte more than an image has, so a longer file shows by its count while the read stays
    // bounded.
    std::vector<std::uint8_t> bytes(kPictureStoreImageBytes + 1);
    const ReadAll result = read_all(file.get(), bytes);
    if (result.error != 0) throw Failure(failure_code::kPathFileAccessError);
    bytes.resize(result.count);
    return bytes;
}

}  // namespace

ParkingFile ParkingFile::create(const std::filesystem::path& directory, std::string_view name,
                                std::span<const std::uint8_t> image, const Adopt& adopt) {
    const auto resolved = resolve_file_name(directory, name);
    if (resolved.existing) {
        if (resolved.existing->is_directory) throw Failure(failure_code::kPathFileAccessError);
        const auto& path = resolved.existing->real_path;
        const auto bytes = unlocked_contents(path);
        if (!is_picture_store_image(bytes)) throw Failure(failure_code::kPathFileAccessError);
        // Adopted before the unlink: if the callback throws, the old picture is still on the disk.
        adopt(bytes);
        if (::unlink(path.c_str()) != 0) fail_with_errno(errno);
    }
    // The file is written whole and locked before it takes its name, which it takes only where
    // no other file has it.
    const auto path = resolved.path();
    const Descriptor holder = open_directory_of(path);
    if (holder.get() < 0) fail_with_errno(errno, MissingMeans::kPathNotFound);
    FileWriter writer(holder.get(), 0666);
    if (writer.error() != 0) fail_with_errno(writer.error(), MissingMeans::kPathNotFound);
    if (const int error = writer.write(image); error != 0) fail_with_errno(error);
    const int error = writer.place(path.filename().c_str(), Placement::kNewName);
    if (error == EEXIST) throw Failure(failure_code::kPathFileAccessError);  // just taken
    // An error reported after the file took its name does not undo the creation.
    if (error != 0 && !writer.placed()) fail_with_errno(error);
    ParkingFile parked(writer.release(), path);
    parked.image_.assign(image.begin(), image.end());
    return parked;
}

// The source is left with -1, so its destructor and remove do nothing and the descriptor is closed
// once.
ParkingFile::ParkingFile(ParkingFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)),
      image_(std::move(other.image_)) {}

ParkingFile::~ParkingFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

// The name goes before the descriptor is closed, so the lock covers the file until nobody can open
// it by name. A second call does nothing.
void ParkingFile::remove() {
    if (descriptor_ < 0) return;
    ::unlink(path_.c_str());
    ::close(std::exchange(descriptor_, -1));
}

// The file under the name is read afresh: the one held is written to only.
void ParkingFile::remove_if_unchanged() {
    if (descriptor_ < 0) return;
    // With O_NOFOLLOW a symbolic link put under the name fails to open and is left alone.
    const Descriptor named(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat held {};
    struct stat found {};
    // Equal device and inode numbers show that the name still leads to the held file; the size
    // check spares reading one that has grown or shrunk.
    if (named.get() < 0 || ::fstat(descriptor_, &held) != 0 || ::fstat(named.get(), &found) != 0 ||
        found.st_dev != held.st_dev || found.st_ino != held.st_ino ||
        found.st_size != static_cast<off_t>(image_.size()))
        return;
    std::vector<std::uint8_t> bytes(image_.size());
    const ReadAll read = read_all(named.get(), bytes);
    // A failed or short read counts as a change, so in doubt the file stays.
    if (read.error == 0 && read.count == bytes.size() && bytes == image_) remove();
}

}  // namespace glyphora
