#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/failure_from_errno.h"
#include "core/file_system.h"

namespace glyphora {

namespace {
constexpr std::size_t kBufferBytes = 64 * 1024;
}

InputFile::InputFile(std::filesystem::path path, int descriptor, std::uint64_t size)
    : path_(std::move(path)), descriptor_(descriptor), size_(size) {}

InputFile::InputFile(InputFile&& other) noexcept
    : path_(std::move(other.path_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      size_(std::exchange(other.size_, 0)),
      position_(std::exchange(other.position_, 0)),
      buffer_(std::move(other.buffer_)),
      buffer_start_(std::exchange(other.buffer_start_, 0)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        path_ = std::move(other.path_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = std::exchange(other.size_, 0);
        position_ = std::exchange(other.position_, 0);
        buffer_ = std::move(other.buffer_);
        buffer_start_ = std::exchange(other.buffer_start_, 0);
    }
    return *this;
}

InputFile::~InputFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t InputFile::read_at(std::uint64_t position, std::span<std::uint8_t> into) const {
    if (descriptor_ < 0) return 0;
    std::size_t done = 0;
    while (done < into.size()) {
        const auto got = ::pread(descriptor_, into.data() + done, into.size() - done,
                                 static_cast<off_t>(position + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail_with_errno(errno);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t InputFile::read(std::span<std::uint8_t> into) {
    const auto done = read_at(position_, into);
    position_ += done;
    return done;
}

int InputFile::byte_at(std::uint64_t position) {
    if (position >= size_) return -1;
    if (position < buffer_start_ || position - buffer_start_ >= buffer_.size()) {
        std::vector<std::uint8_t> block(
            static_cast<std::size_t>(std::min<std::uint64_t>(kBufferBytes, size_ - position)));
        block.resize(read_at(position, block));
        buffer_ = std::move(block);
        buffer_start_ = position;
        if (buffer_.empty()) return -1;
    }
    return buffer_[static_cast<std::size_t>(position - buffer_start_)];
}

}  // namespace glyphora
