/*
 * Loops over the system's read and write until the whole span is done, so callers need not handle
 * partial transfers or interruptions by signals.
 */
#include "core/read_write_all.h"

#include <unistd.h>

#include <cerrno>

namespace glyphora {

int write_all(int descriptor, std::span<const std::uint8_t> bytes) noexcept {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // Trying again after a write of nothing could loop forever, so it ends as a full disk.
        if (written == 0) return ENOSPC;
        // A partial write moves the start: after 60 of 100 bytes, the next call offers the last
        // 40.
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

ReadAll read_all(int descriptor, std::span<std::uint8_t> into) noexcept {
    ReadAll result;
    while (result.count < into.size()) {
        const ssize_t got =
            ::read(descriptor, into.data() + result.count, into.size() - result.count);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.error = errno;
            break;
        }
        // The end of the file is no error; callers notice it by a count below the span's size.
        if (got == 0) break;
        result.count += static_cast<std::size_t>(got);
    }
    return result;
}

}  // namespace glyphora
