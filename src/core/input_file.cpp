/*
 * Gives InputFile sole ownership of its descriptor: moves leave -1 and size 0 behind, so just one
 * object closes it, and reads advance the descriptor's own file position.
 */
#include <unistd.h>

#include <utility>

#include "core/failure_from_errno.h"
#include "core/file_system.h"
#include "core/read_write_all.h"

namespace glyphora {

InputFile::InputFile(InputFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(std::exchange(other.size_, 0)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    // Without this check a self-move would close the descriptor it is about to keep.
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
    // A default-made or moved-from object reads like an empty file.
    if (descriptor_ < 0) return 0;
    const ReadAll result = read_all(descriptor_, into);
    if (result.error != 0) fail_with_errno(result.error);
    return result.count;
}

}  // namespace glyphora
