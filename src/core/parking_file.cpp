#include "core/parking_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "core/dos_path.h"
#include "core/failure.h"
#include "core/failure_from_errno.h"
#include "core/rescue_location.h"
#include "core/screen_image_codec.h"

namespace glyphora {

namespace {

constexpr std::size_t kParkingImageBytes = kScreenImageHeaderBytes + kPictureStoreBytes;

// The bytes of a file that is not locked by a running copy; 75 when it is, or when it is
// not a regular file.
std::vector<std::uint8_t> unlocked_contents(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) fail_with_errno(errno);
    std::vector<std::uint8_t> bytes(kParkingImageBytes + 1);
    const bool locked = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0;
    const ssize_t got = locked ? -1 : ::read(descriptor, bytes.data(), bytes.size());
    ::close(descriptor);
    if (locked || got < 0) throw Failure(failure_code::kPathFileAccessError);
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

}  // namespace

bool is_parking_image(std::span<const std::uint8_t> bytes) {
    const auto header = decode_screen_image_header(bytes);
    return bytes.size() == kParkingImageBytes && bytes[0] == kScreenImageMarker && header &&
           header->offset == kPictureStoreOffset && header->length == kPictureStoreBytes;
}

ParkingFile ParkingFile::create(const std::filesystem::path& directory, std::string_view name,
                                std::span<const std::uint8_t> image, const Adopt& adopt) {
    const auto resolved = resolve_file_name(directory, name);
    if (resolved.existing) {
        if (resolved.existing->is_directory) throw Failure(failure_code::kPathFileAccessError);
        const auto& path = resolved.existing->real_path;
        const auto bytes = unlocked_contents(path);
        if (!is_parking_image(bytes)) throw Failure(failure_code::kPathFileAccessError);
        adopt(bytes);
        if (::unlink(path.c_str()) != 0) fail_with_errno(errno);
    }
    const auto path = resolved.path();
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        if (errno == EEXIST) throw Failure(failure_code::kPathFileAccessError);  // just taken
        fail_with_errno(errno, MissingMeans::kPathNotFound);
    }
    ParkingFile parked(descriptor, path);
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        throw Failure(failure_code::kPathFileAccessError);
    if (!write_all_to(descriptor, image.data(), image.size())) {
        const int error = errno;
        parked.remove();
        fail_with_errno(error == 0 ? ENOSPC : error);
    }
    parked.image_.assign(image.begin(), image.end());
    return parked;
}

ParkingFile::ParkingFile(ParkingFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)),
      image_(std::move(other.image_)) {}

ParkingFile::~ParkingFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void ParkingFile::remove() {
    if (descriptor_ < 0) return;
    ::unlink(path_.c_str());
    ::close(std::exchange(descriptor_, -1));
}

void ParkingFile::remove_if_unchanged() {
    struct stat held {};
    struct stat named {};
    if (descriptor_ < 0 || ::fstat(descriptor_, &held) != 0 ||
        ::lstat(path_.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
        named.st_ino != held.st_ino || held.st_size != static_cast<off_t>(image_.size()))
        return;
    std::vector<std::uint8_t> bytes(image_.size());
    const ssize_t got = ::pread(descriptor_, bytes.data(), bytes.size(), 0);
    if (got == static_cast<ssize_t>(bytes.size()) && bytes == image_) remove();
}

}  // namespace glyphora
