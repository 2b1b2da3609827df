/*
 * Turns temporaries left behind by an ended writer into named rescue files. Each directory entry
 * is first tested for being abandoned, then read, and only an exact picture store image is written
 * anew through write_new_rescue_file. The old file is unlinked after that write has succeeded, or
 * when its content is no such image. An entry that cannot be opened, read or rescued stays where
 * it is.
 */
#include "core/rescue_recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include "core/file_writer.h"
#include "core/read_write_all.h"
#include "core/screen_image_codec.h"

namespace glyphora {

namespace {

// An older version's rescue temporaries, which it replaced in place and did not lock; one that
// has not changed for this long is no longer being written.
constexpr std::string_view kOlderPrefix = ".RESCUE-";
constexpr std::string_view kOlderSuffix = ".tmp";
constexpr std::chrono::seconds kOlderQuiet{60};

bool is_older_temporary(int directory, const std::string& name,
                        std::chrono::system_clock::time_point started) {
    if (!std::string_view(name).starts_with(kOlderPrefix) ||
        !std::string_view(name).ends_with(kOlderSuffix)) {
        return false;
    }
    struct stat status {};
    // The entry itself is examined, not what a link points to; a link, a directory or another
    // user's file is never taken for a temporary.
    if (::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        return false;
    }
    // A file last changed at 12:00:00 does not count when the start is at 12:00:59, but does at
    // 12:01:01.
    return std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec) < started - kOlderQuiet;
}

}  // namespace

std::vector<std::filesystem::path> recover_rescue_temporaries(const RescuePlace& place) {
    std::vector<std::filesystem::path> made;
    const int directory = place.directory.get();
    // Taken once before the loop, so every entry is measured against the same moment however long
    // the recovery takes.
    const auto started = std::chrono::system_clock::now();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(place.path, error)) {
        const std::string name = entry.path().filename().string();
        if (!is_stale_temporary(directory, name, started) &&
            !is_older_temporary(directory, name, started)) {
            continue;
        }
        // O_NOFOLLOW refuses a link put in place since the test, and O_NONBLOCK keeps the open
        // from waiting should the name now be a FIFO.
        const Descriptor file(
            ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.get() < 0) continue;
        // One byte more than a picture needs: a longer file then gives a count that differs from
        // the exact size is_picture_store_image asks for, instead of passing as a cut-off picture.
        std::array<std::uint8_t, kPictureStoreImageBytes + 1> bytes{};
        const ReadAll read = read_all(file.get(), bytes);
        struct stat status {};
        if (read.error != 0 || ::fstat(file.get(), &status) != 0) continue;
        const std::span<const std::uint8_t> image(bytes.data(), read.count);
        if (is_picture_store_image(image)) {
            // The stamp comes from the temporary's own modification time, so the name tells when
            // the picture was written and not when it was recovered.
            const RescueStamp stamp = rescue_stamp(status.st_mtim.tv_sec);
            const NewRescueFile rescue = write_new_rescue_file(directory, image, stamp.data());
            if (rescue.attempt == 0) continue;  // kept for a later start
            RescueName rescue_name{};
            TextBuilder text(rescue_name);
            add_rescue_name(text, stamp.data(), rescue.attempt);
            // It keeps the time it was written, so that it sorts among the rescue files as it was.
            const timespec times[2] = {status.st_atim, status.st_mtim};
            ::utimensat(directory, text.c_str(), times, AT_SYMLINK_NOFOLLOW);
            made.push_back(place.path / std::string(text.view()));
        }
        ::unlinkat(directory, name.c_str(), 0);
    }
    return made;
}

}  // namespace glyphora
