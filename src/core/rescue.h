#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

#include "core/picture.h"
#include "core/screen_image_codec.h"

namespace glyphora {

// The one owner of "unsaved": it knows whether the picture differs from what was last saved,
// loaded or rescued, and writes this run's rescue file (a BANNER image) when asked, when the
// program ends unasked, and as an autosave while the user pauses. The image it writes is kept
// ready, so that a crash handler can write it with async-signal-safe calls only.
class Rescue {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kAutosaveInterval{30};
    static constexpr std::chrono::seconds kPause{1};

    // Rescue files go to `directory`, or to `fallback` when that is empty or cannot be opened.
    Rescue(const std::filesystem::path& directory, const std::filesystem::path& fallback,
           int segment = kColourSegment);
    ~Rescue();
    Rescue(const Rescue&) = delete;
    Rescue& operator=(const Rescue&) = delete;

    // The picture at the end of an action that changed it.
    void picture_changed(const PictureBytes& picture, Clock::time_point now = Clock::now());
    // The picture is now what a file holds (saved or loaded).
    void picture_kept();

    bool unsaved() const { return unsaved_; }

    // Writes the rescue file now when the picture is unsaved: the first time under a new
    // name, later over this run's own file (through a temporary file and a rename). Its path,
    // or none when nothing needed writing or it could not be written.
    std::optional<std::filesystem::path> write();

    // The same from a signal handler: only openat, write, fsync, renameat and close on the
    // image kept ready. True when the file was written.
    bool write_from_signal() noexcept;

    // A confirmed quit: this run's rescue file is removed.
    void remove_own_file();

    // The directory rescue files go to.
    const std::filesystem::path& directory() const { return directory_; }

    // Where this run's rescue file is; empty before the first write.
    const std::filesystem::path& path() const { return path_; }

    // Autosave: due once the picture has changes not yet written, a second after the last
    // change and at most every 30 seconds; the host runs it while the user pauses. It writes
    // the picture into a temporary file on the caller's thread and leaves the flush to the disk
    // and the rename over this run's file to a thread of its own, so the editor never waits
    // for the disk.
    std::optional<Clock::time_point> autosave_due() const;
    void autosave();

    // The line that says where this run's rescue file is and how to open it, ready for a
    // signal handler (empty before a file name is chosen).
    std::string_view rescued_message() const { return {message_.data(), message_length_}; }

  private:
    using Image = std::array<std::uint8_t, kScreenImageHeaderBytes + kPictureStoreBytes>;
    static constexpr std::size_t kNameBytes = 48;

    bool write_image(const Image& image) noexcept;
    void choose_names();
    bool reserve_name();
    void wait_for_flush();

    int directory_fd_ = -1;
    std::filesystem::path directory_;
    std::array<Image, 2> images_{};
    std::atomic<int> ready_{0};  // which of images_ holds the picture
    std::array<char, kNameBytes> name_{};
    std::array<char, kNameBytes> temporary_name_{};
    std::array<char, kNameBytes> autosave_name_{};
    std::array<char, 4096> message_{};
    std::size_t message_length_ = 0;
    std::atomic<bool> own_file_{false};  // this run wrote name_ already
    std::atomic<bool> unsaved_{false};
    std::atomic<bool> unwritten_{false};  // changed since the last write
    Clock::time_point last_change_{};
    std::optional<Clock::time_point> last_write_;
    std::filesystem::path path_;
    std::thread flusher_;
    std::atomic<bool> flushing_{false};
    std::atomic<bool> ending_{false};  // a crash handler writes: no more renames behind it
};

}  // namespace glyphora
