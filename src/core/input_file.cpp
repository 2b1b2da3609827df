#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/failure_from_errno.h"
#include "core/file_system.h"

namespace glyphora {

InputFile::InputFile(InputFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(std::exchange(other.size_, 0)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

InputFile::~InputFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t InputFile::read(std::span<std::uint8_t> into) {
    if (descriptor_ < 0) return 0;
    std::size_t done = 0;
    while (done < into.size()) {
        const auto got = ::read(descriptor_, into.data() + done, into.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail_with_errno(errno);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace glyphora
