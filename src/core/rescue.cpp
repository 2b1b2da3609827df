#include "core/rescue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/rescue_location.h"

namespace glyphora {

namespace {

constexpr int kNameAttempts = 100;

int open_directory(const std::filesystem::path& directory) {
    if (directory.empty()) return -1;
    return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

template <std::size_t N>
void copy_name(std::array<char, N>& into, const std::string& name) {
    into.fill('\0');
    std::memcpy(into.data(), name.data(), std::min(name.size(), N - 1));
}

}  // namespace

Rescue::Rescue(const std::filesystem::path& directory, const std::filesystem::path& fallback,
               int segment) {
    directory_fd_ = open_directory(directory);
    directory_ = directory;
    if (directory_fd_ < 0) {
        directory_fd_ = open_directory(fallback.empty() ? "." : fallback);
        directory_ = fallback.empty() ? "." : fallback;
    }
    const FileBytes header =
        encode_screen_image_header({segment, kPictureStoreOffset, kPictureStoreBytes});
    for (Image& image : images_) std::copy(header.begin(), header.end(), image.begin());
}

Rescue::~Rescue() {
    wait_for_flush();
    if (directory_fd_ >= 0) ::close(directory_fd_);
}

void Rescue::wait_for_flush() {
    if (flusher_.joinable()) flusher_.join();
}

void Rescue::choose_names() {
    const std::time_t now = std::time(nullptr);
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const std::string name = rescue_file_name(now, attempt);
        struct stat status {};
        if (directory_fd_ >= 0 &&
            ::fstatat(directory_fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        copy_name(name_, name);
        copy_name(temporary_name_, "." + name + ".tmp");
        copy_name(autosave_name_, "." + name + ".autosave.tmp");
        const std::string message = rescued_line(directory_ / name) + "\n";
        message_length_ = std::min(message.size(), message_.size());
        std::memcpy(message_.data(), message.data(), message_length_);
        return;
    }
}

void Rescue::picture_changed(const PictureBytes& picture, Clock::time_point now) {
    const int spare = 1 - ready_.load();
    std::copy(picture.begin(), picture.end(), images_[spare].begin() + kScreenImageHeaderBytes);
    ready_.store(spare);
    unsaved_ = true;
    unwritten_ = true;
    last_change_ = now;
    if (name_[0] == '\0') choose_names();
}

void Rescue::picture_kept() {
    unsaved_ = false;
    unwritten_ = false;
}

bool Rescue::write_image(const Image& image) noexcept {
    if (directory_fd_ < 0 || name_[0] == '\0') return false;
    const bool replace = own_file_.load();
    const char* name = replace ? temporary_name_.data() : name_.data();
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
    const int fd = ::openat(directory_fd_, name, flags, 0600);
    if (fd < 0) return false;
    const bool written = write_all_to(fd, image.data(), image.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlinkat(directory_fd_, name, 0);
        return false;
    }
    if (replace && ::renameat(directory_fd_, name, directory_fd_, name_.data()) != 0) {
        ::unlinkat(directory_fd_, name, 0);
        return false;
    }
    if (!replace) ::fsync(directory_fd_);  // the new name survives a power cut
    own_file_.store(true);
    return true;
}

std::optional<std::filesystem::path> Rescue::write() {
    wait_for_flush();  // an autosave's rename comes before this write's
    if (!unsaved_) return std::nullopt;
    if (unwritten_) {
        const Image& image = images_[ready_.load()];
        bool written = write_image(image);
        if (!written && !own_file_) {  // the name was taken meanwhile
            choose_names();
            written = write_image(image);
        }
        if (!written) return std::nullopt;
        unwritten_ = false;
        last_write_ = Clock::now();
        path_ = directory_ / name_.data();
    }
    return path_.empty() ? std::nullopt : std::optional(path_);
}

bool Rescue::write_from_signal() noexcept {
    ending_.store(true);  // an autosave on its way to the disk is not renamed any more
    if (!unsaved_ || (!unwritten_ && !flushing_)) return own_file_.load();
    return write_image(images_[ready_.load()]);
}

// This run's file is made at once, empty, so that later writes replace only it.
bool Rescue::reserve_name() {
    for (int attempt = 0; attempt < 2 && !own_file_; ++attempt) {
        if (directory_fd_ < 0 || name_[0] == '\0') return false;
        const int fd =
            ::openat(directory_fd_, name_.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            own_file_.store(true);
            path_ = directory_ / name_.data();
        } else if (errno == EEXIST) {
            choose_names();
        } else {
            return false;
        }
    }
    return own_file_.load();
}

void Rescue::autosave() {
    if (!unsaved_ || !unwritten_ || flushing_) return;
    wait_for_flush();
    if (!reserve_name()) return;
    const int fd = ::openat(directory_fd_, autosave_name_.data(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const Image& image = images_[ready_.load()];
    if (!write_all_to(fd, image.data(), image.size())) {
        ::close(fd);
        ::unlinkat(directory_fd_, autosave_name_.data(), 0);
        return;
    }
    unwritten_ = false;
    last_write_ = Clock::now();
    flushing_ = true;
    flusher_ = std::thread([this, fd] {
        const bool flushed = ::fsync(fd) == 0;
        const bool closed = ::close(fd) == 0;
        if (flushed && closed && !ending_ &&
            ::renameat(directory_fd_, autosave_name_.data(), directory_fd_, name_.data()) == 0) {
            ::fsync(directory_fd_);
        } else {
            ::unlinkat(directory_fd_, autosave_name_.data(), 0);
            unwritten_ = true;  // try again later
        }
        flushing_ = false;
    });
}

void Rescue::remove_own_file() {
    wait_for_flush();
    if (own_file_.exchange(false)) ::unlinkat(directory_fd_, name_.data(), 0);
    path_.clear();
}

std::optional<Rescue::Clock::time_point> Rescue::autosave_due() const {
    if (!unsaved_ || !unwritten_) return std::nullopt;
    Clock::time_point when = last_change_ + kPause;
    if (last_write_) when = std::max(when, *last_write_ + kAutosaveInterval);
    return when;
}

}  // namespace glyphora
