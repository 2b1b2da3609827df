/*
 * Keeps the latest picture ready in memory and brings it into this run's rescue file, on request,
 * from a signal handler or on an autosave thread. picture_changed supplies the image, and all
 * three ways of writing go through store, which records the file in own_. The autosave thread
 * reports its outcome in flush_; settle takes it over on the calling side, and write and
 * remove_own_file wait for the thread first. Strings and headers are prepared early so that the
 * signal path has little left to do.
 */
#include "core/rescue.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>
#include <vector>

#include "core/file_writer.h"
#include "core/quoted_name.h"

namespace glyphora {

namespace {

// How long a crash handler lets an autosave on its way to the disk finish first.
constexpr int kFlushWaitMilliseconds = 1000;

}  // namespace

Rescue::Rescue(RescuePlaces places, RescueWording wording, int segment)
    : places_(std::move(places)), wording_(std::move(wording)) {
    // Quoted now, so that the signal path only copies them.
    for (const auto& place : places_.all())
        shown_places_.push_back(quoted_name(place.path.native()));
    tried_ = tried_phrase(wording_, shown_places_);
    // Looked up now because the signal path cannot search directories; the result is named only
    // when this run has no file of its own.
    if (const auto* rescues = places_.rescue_directory()) {
        const auto earlier = list_rescue_files(rescues->path);
        if (!earlier.empty()) {
            newest_earlier_directory_ = quoted_name(earlier.front().path.parent_path().native());
            newest_earlier_name_ = quoted_name(earlier.front().path.filename().native());
        }
    }
    const FileBytes header =
        encode_screen_image_header({segment, kPictureStoreOffset, kPictureStoreBytes});
    // Both images get the header once; later changes copy only the picture behind it.
    for (Image& image : images_) std::copy(header.begin(), header.end(), image.begin());
}

// Destroying a joinable std::thread ends the program, and the thread still uses these members.
Rescue::~Rescue() {
    wait_for_flush();
}

void Rescue::wait_for_flush() {
    if (flusher_.joinable()) flusher_.join();
    settle();
}

// Does nothing while idle or running. Otherwise it books the result and returns to kIdle, without
// which autosave would start no further write.
void Rescue::settle() {
    const Flush outcome = flush_.load();
    if (outcome == Flush::kIdle || outcome == Flush::kRunning) return;
    // The outcome is the last thing the thread stores, so this join is short. It must come before
    // flusher_ is assigned again, as assigning to a joinable thread ends the program.
    if (flusher_.joinable()) flusher_.join();
    if (outcome == Flush::kWritten) {
        last_write_ = last_attempt_;
        retry_after_.reset();
    } else {
        retry_after_ = last_attempt_ + kAutosaveInterval;  // not at once: the next interval
        // If no change came during the attempt, the time that autosave set aside is put back.
        if (!first_unwritten_) first_unwritten_ = attempt_first_unwritten_;
    }
    flush_ = Flush::kIdle;
}

void Rescue::picture_changed(const PictureBytes& picture, Clock::time_point now) {
    // The new picture goes into the image not in use, and ready_ turns to it only after the copy,
    // so a signal in between still finds a whole picture.
    const int spare = 1 - ready_.load();
    std::copy(picture.begin(), picture.end(), images_[spare].begin() + kScreenImageHeaderBytes);
    ready_.store(spare);
    if (stamp_[0] == '\0') stamp_ = rescue_stamp(std::time(nullptr));
    unsaved_ = true;
    unwritten_ = true;
    // Only the first change since the last write sets this, so steady editing cannot push the
    // autosave off without end.
    if (!first_unwritten_) first_unwritten_ = now;
    last_change_ = now;
}

void Rescue::picture_kept() {
    unsaved_ = false;
    unwritten_ = false;
    first_unwritten_.reset();
}

void Rescue::picture_saved() {
    picture_kept();
    remove_own_file();
}

void Rescue::add_own_name(TextBuilder& text, int own) const noexcept {
    add_rescue_name(text, stamp_.data(), attempt_of(own));
}

// Tries to replace this run's file, then the other places in order, and tells whether a file now
// holds the image. Once `stop` is set it gives up before placing; callers that must not be stopped
// pass null.
bool Rescue::store(const Image& image, const std::atomic<bool>* stop) noexcept {
    const auto& places = places_.all();
    const int own = own_.load();
    if (own != kNoFile) {
        const int directory = places[static_cast<std::size_t>(place_of(own))].directory.get();
        RescueName name{};
        TextBuilder text(name);
        add_own_name(text, own);
        FileWriter writer(directory, 0600);
        // The new content is complete and synced before it takes the name, so a failure here
        // leaves the older rescue file intact.
        if (writer.write(image) == 0 && writer.sync() == 0) {
            // Asked again after the slow sync, so that an older autosave does not land on top of
            // what a crash handler writes.
            if (stop != nullptr && stop->load()) return false;
            if (writer.place(text.c_str(), Placement::kReplace) == 0 || writer.placed()) {
                return true;
            }
        }
    }
    // A new file, in the first place that takes it; this run's older one goes.
    for (std::size_t index = 0; index < places.size(); ++index) {
        if (stop != nullptr && stop->load()) return false;
        // This place has just failed to take the replacement.
        if (own != kNoFile && static_cast<int>(index) == place_of(own)) continue;
        const NewRescueFile file =
            write_new_rescue_file(places[index].directory.get(), image, stamp_.data(), stop);
        if (file.attempt == 0) continue;
        // Recorded before the older file is unlinked, so own_ does not name a deleted file in
        // between. Place 1 with attempt 3 packs to 65539.
        own_.store(own_file(static_cast<int>(index), file.attempt));
        if (own != kNoFile) {
            RescueName name{};
            TextBuilder text(name);
            add_own_name(text, own);
            ::unlinkat(places[static_cast<std::size_t>(place_of(own))].directory.get(),
                       text.c_str(), 0);
        }
        return true;
    }
    return false;
}

std::optional<std::filesystem::path> Rescue::write() {
    wait_for_flush();  // an autosave's file is placed before this one
    if (!unsaved_) return std::nullopt;
    if (unwritten_) {
        // On failure unwritten_ stays set, so a later call or autosave tries again.
        if (!store(images_[ready_.load()], nullptr)) return std::nullopt;
        unwritten_ = false;
        first_unwritten_.reset();
        last_write_ = Clock::now();
    }
    const auto file = path();
    return file.empty() ? std::nullopt : std::optional(file);
}

std::string_view Rescue::write_from_signal() noexcept {
    ending_.store(true);  // an autosave not yet placed stays unplaced
    // Naps of a millisecond, 1000 at most, so a stuck disk cannot hold the handler here for good.
    for (int waited = 0; flush_.load() == Flush::kRunning && waited < kFlushWaitMilliseconds;
         ++waited) {
        const timespec millisecond{0, 1'000'000};
        ::nanosleep(&millisecond, nullptr);
    }
    if (!unsaved_) return {};
    bool rescued = own_.load() != kNoFile;
    // autosave clears unwritten_ when it starts, so a write still running has to be counted as not
    // done.
    if (unwritten_ || flush_.load() == Flush::kRunning) {
        rescued = store(images_[ready_.load()], nullptr);
        if (rescued) unwritten_ = false;
    }
    // Built in a member, because the returned view must outlive this call.
    TextBuilder line(signal_line_);
    add_last_line(line, rescued);
    if (line.view().empty()) return {};  // no words: nothing to say
    line.add("\n");
    return line.view();
}

// Three cases: this run's file holds the picture, it holds an older one, or there is none and the
// newest file found at the start is named instead.
void Rescue::add_last_line(TextBuilder& line, bool rescued) const noexcept {
    const int own = own_.load();
    if (own != kNoFile) {
        RescueName name{};
        TextBuilder text(name);
        add_own_name(text, own);
        const std::string& directory = shown_places_[static_cast<std::size_t>(place_of(own))];
        if (rescued) {
            add_rescued_line(line, wording_, directory, text.view());
        } else {
            // this run's older picture
            add_unsaved_line(line, wording_, tried_, directory, text.view());
        }
        return;
    }
    add_unsaved_line(line, wording_, tried_, newest_earlier_directory_, newest_earlier_name_);
}

std::string Rescue::last_line() const {
    if (!unsaved_) return {};
    std::array<char, 8192> storage{};
    TextBuilder line(storage);
    add_last_line(line, !unwritten_ && own_.load() != kNoFile);
    return std::string(line.view());
}

// Waits first, since an autosave on its way could still create a file. The exchange forgets the
// file before deleting it, so a second call does nothing.
void Rescue::remove_own_file() {
    wait_for_flush();
    const int own = own_.exchange(kNoFile);
    if (own == kNoFile) return;
    RescueName name{};
    TextBuilder text(name);
    add_own_name(text, own);
    ::unlinkat(places_.all()[static_cast<std::size_t>(place_of(own))].directory.get(), text.c_str(),
               0);
}

// Takes a stamp of its own and leaves own_ alone, so this run never replaces or removes the kept
// picture as its own.
std::optional<std::filesystem::path> Rescue::keep(std::span<const std::uint8_t> image) {
    const RescueStamp stamp = rescue_stamp(std::time(nullptr));
    for (const auto& place : places_.all()) {
        const NewRescueFile file =
            write_new_rescue_file(place.directory.get(), image, stamp.data());
        if (file.attempt == 0) continue;
        RescueName name{};
        TextBuilder text(name);
        add_rescue_name(text, stamp.data(), file.attempt);
        return place.path / std::string(text.view());
    }
    return std::nullopt;
}

std::filesystem::path Rescue::path() const {
    const int own = own_.load();
    if (own == kNoFile) return {};
    RescueName name{};
    TextBuilder text(name);
    add_own_name(text, own);
    return places_.all()[static_cast<std::size_t>(place_of(own))].path / std::string(text.view());
}

// A single change at 0 s is due at 1 s; with changes every half second the first write is due at
// 30 s. After a write begun at 1 s, the next is due at 31 s. None when all is written.
std::optional<Rescue::Clock::time_point> Rescue::autosave_due() {
    settle();
    // An autosave on its way: looked at again when a failed one would be tried again.
    if (flush_.load() == Flush::kRunning) return last_attempt_ + kAutosaveInterval;
    if (!unsaved_ || !unwritten_) return std::nullopt;
    // The first write a pause after the last change, at most an interval after the first one;
    // each later write an interval after the one before.
    Clock::time_point due =
        last_write_ ? *last_write_ + kAutosaveInterval
                    : std::min(last_change_ + kPause,
                               first_unwritten_.value_or(last_change_) + kAutosaveInterval);
    // After a failure the retry time can only delay the write, not bring it forward.
    if (retry_after_) due = std::max(due, *retry_after_);
    return due;
}

void Rescue::autosave(Clock::time_point now) {
    const auto due = autosave_due();
    // While a write runs, autosave_due still gives a time, so the state is checked too; a second
    // thread must not start.
    if (!due || now < *due || flush_.load() != Flush::kIdle) return;
    // The thread gets its own copy, because two further changes would overwrite the image it is
    // reading.
    flushed_image_ = images_[ready_.load()];
    attempt_first_unwritten_ = first_unwritten_;
    first_unwritten_.reset();
    // Cleared before the thread starts: a change made during the write sets it again and is not
    // lost when that write succeeds.
    unwritten_ = false;
    last_attempt_ = now;
    // Set before the thread exists, or it could overwrite the outcome of a quick write.
    flush_ = Flush::kRunning;
    try {
        flusher_ = std::thread([this] {
            const bool stored = store(flushed_image_, &ending_);
            // Set before flush_, so whoever sees kFailed also sees the picture as unwritten.
            if (!stored) unwritten_ = true;
            flush_ = stored ? Flush::kWritten : Flush::kFailed;
        });
    } catch (const std::system_error&) {
        unwritten_ = true;
        flush_ = Flush::kFailed;  // no thread: tried again at the next interval
    }
}

}  // namespace glyphora
