#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace glyphora {

// The file the picture is parked in while the shell runs. It is created only where no file of
// its name is, and held under an exclusive lock (flock, which the file layer's record locks
// do not see) from its creation until it is deleted, so no other copy of the program takes it.
class ParkingFile {
  public:
    // A file already there: locked by a running copy, or anything but a parking image, fails
    // with 75 and is left alone; an unlocked image of the picture store (`is_picture_store_image`)
    // is the only copy of an ended run's picture: it is handed to `adopt`, then removed and
    // replaced. Other failures of the file layer keep their codes.
    using Adopt = std::function<void(std::span<const std::uint8_t> image)>;
    static ParkingFile create(const std::filesystem::path& directory, std::string_view name,
                              std::span<const std::uint8_t> image, const Adopt& adopt);

    ParkingFile(ParkingFile&& other) noexcept;
    ParkingFile& operator=(ParkingFile&&) = delete;
    ParkingFile(const ParkingFile&) = delete;
    ParkingFile& operator=(const ParkingFile&) = delete;
    ~ParkingFile();  // releases the lock; the file stays

    // Deletes the file and releases the lock.
    void remove();
    // The same while the file is as it was written; one changed or replaced (the shell may
    // have edited the picture) stays, for the next run to keep as a rescue file.
    void remove_if_unchanged();

  private:
    ParkingFile(int descriptor, std::filesystem::path path)
        : descriptor_(descriptor), path_(std::move(path)) {}

    int descriptor_ = -1;
    std::filesystem::path path_;
    std::vector<std::uint8_t> image_;  // what was written
};

}  // namespace glyphora
