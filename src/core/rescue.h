#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/picture.h"
#include "core/rescue_location.h"
#include "core/rescue_wording.h"
#include "core/screen_image_codec.h"
#include "core/text_builder.h"

namespace glyphora {

// The one owner of "unsaved": it knows whether the picture differs from what was last saved,
// loaded or rescued, and keeps this run's rescue file (a BANNER image) up to date: when asked,
// when the program ends unasked, and as an autosave while the user works. The image it writes is
// kept ready, so that a crash handler can write it with async-signal-safe calls only.
//
// Every write goes through the file writer into the first of its places that takes it: this
// run's file is replaced where it is, else a new file is made under the first free name (never
// over a file, never through a link), and the older one of this run is removed.
class Rescue {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kAutosaveInterval{30};
    static constexpr std::chrono::seconds kPause{1};

    // The last line is said in `wording`.
    Rescue(RescuePlaces places, RescueWording wording, int segment = kColourSegment);
    ~Rescue();
    Rescue(const Rescue&) = delete;
    Rescue& operator=(const Rescue&) = delete;

    // The picture at the end of an action that changed it.
    void picture_changed(const PictureBytes& picture, Clock::time_point now = Clock::now());
    // The picture is now what a file holds (loaded); this run's file stays.
    void picture_kept();
    // The whole picture is saved: this run's file has nothing left to keep and goes.
    void picture_saved();

    bool unsaved() const { return unsaved_; }

    // Writes the rescue file now when the picture has changes not in it (after an autosave on
    // its way to the disk). The file that holds the picture, or none when nothing is unsaved or
    // it could be written nowhere.
    std::optional<std::filesystem::path> write();

    // The same from a signal handler, on the image kept ready: the last line to say (see
    // last_line), with its line end; empty when nothing was unsaved.
    std::string_view write_from_signal() noexcept;

    // A confirmed quit: this run's rescue file is removed.
    void remove_own_file();

    // Keeps another run's picture (a screen image of the picture store) as a new rescue file in
    // the first place that takes it; its path, or none.
    std::optional<std::filesystem::path> keep(std::span<const std::uint8_t> image);

    // Autosave, whether or not input pauses: the first write a second after the last change and
    // at most 30 s after the first one, each later write 30 s after the one before; after a
    // failed write, 30 s after it. The file is written on a thread of its own, so the editor
    // never waits for the disk.
    std::optional<Clock::time_point> autosave_due();
    void autosave(Clock::time_point now = Clock::now());  // does it when it is due

    // The last line to say when the program ends now, after write(): where the picture is, or
    // that it could not be saved and where the newest earlier rescue file is; empty when nothing
    // is unsaved.
    std::string last_line() const;

    // This run's rescue file; empty while there is none.
    std::filesystem::path path() const;

  private:
    using Image = std::array<std::uint8_t, kPictureStoreImageBytes>;
    enum class Flush { kIdle, kRunning, kWritten, kFailed };
    static constexpr int kNoFile = -1;

    bool store(const Image& image, const std::atomic<bool>* stop) noexcept;
    void add_own_name(TextBuilder& text, int own) const noexcept;
    void add_last_line(TextBuilder& line, bool rescued) const noexcept;
    void wait_for_flush();
    void settle();  // takes the outcome of a finished autosave

    // own_ packs this run's file: its place and its name's attempt, or kNoFile.
    static constexpr int own_file(int place, int attempt) { return place << 16 | attempt; }
    static constexpr int place_of(int own) { return own >> 16; }
    static constexpr int attempt_of(int own) { return own & 0xFFFF; }

    RescuePlaces places_;
    RescueWording wording_;
    std::vector<std::string> shown_places_;  // the places as the last line names them (quoted)
    std::string tried_;                      // all of them, as the unsaved line names them
    std::string newest_earlier_directory_;   // the newest rescue file found at the start (quoted)
    std::string newest_earlier_name_;
    std::array<Image, 2> images_{};
    std::atomic<int> ready_{0};  // which of images_ holds the picture
    Image flushed_image_{};      // the autosave thread's copy
    RescueStamp stamp_{};        // chosen at the first change
    std::atomic<int> own_{kNoFile};
    std::atomic<bool> unsaved_{false};
    std::atomic<bool> unwritten_{false};  // changed since the last write
    std::optional<Clock::time_point> first_unwritten_;
    std::optional<Clock::time_point> attempt_first_unwritten_;
    Clock::time_point last_change_{};
    Clock::time_point last_attempt_{};
    std::optional<Clock::time_point> last_write_;
    std::optional<Clock::time_point> retry_after_;
    std::thread flusher_;
    std::atomic<Flush> flush_{Flush::kIdle};
    std::atomic<bool> ending_{false};  // a crash handler writes: no more placing behind it
    std::array<char, 8192> signal_line_{};
};

}  // namespace glyphora
