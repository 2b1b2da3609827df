/*
 * Chooses and opens the directories a rescue may go to, names and writes new rescue files, and
 * lists earlier ones. Paths such as those from rescue_directory and temporary_directory go to
 * RescuePlaces, which keeps a descriptor open for each one it accepts. write_new_rescue_file takes
 * a directory descriptor and a ready stamp, so the conversion to local time is done before it is
 * called. Naming and recognising share one extension and one prefix, which lets list_rescue_files
 * find what was written.
 */
#include "core/rescue_location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/file_writer.h"

namespace glyphora {

namespace {

// The format in rescue_stamp spells this prefix out again. Change both together, or
// is_rescue_file_name no longer knows the files this code makes.
constexpr std::string_view kRescuePrefix = "RESCUE-";
constexpr std::string_view kRescueExtension = ".BAN";

// Makes each missing directory of the path 0700; the path when it is a directory then.
std::filesystem::path made(const std::filesystem::path& directory) {
    std::filesystem::path at;
    for (const auto& component : directory) {
        at /= component;
        // EEXIST is the usual result for the upper directories, which keep the mode they have. It
        // is also the result when a plain file is in the way, which is why the whole path is
        // tested below.
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return {};
    }
    std::error_code error;
    return std::filesystem::is_directory(directory, error) ? directory : std::filesystem::path{};
}

// Why a directory may not hold rescue files; none when it may.
std::optional<RescueRefusal> unsafe_because(int directory) {
    struct stat status {};
    if (::fstat(directory, &status) != 0)
        return RescueRefusal{RescueRefusal::Reason::kError, errno};
    // The effective user is compared, as that is the identity files are created under.
    if (status.st_uid != ::geteuid()) return RescueRefusal{RescueRefusal::Reason::kOtherOwner};
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return RescueRefusal{RescueRefusal::Reason::kOthersMayWrite};
    }
    return std::nullopt;
}

// Device and inode together name a directory whatever path led to it, so a symbolic link or
// another spelling of the same place compares equal.
struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity&) const = default;
};

Identity identity_of(int directory) {
    struct stat status {};
    ::fstat(directory, &status);
    return {status.st_dev, status.st_ino};
}

}  // namespace

std::filesystem::path rescue_directory(const char* xdg_state_home, const char* home) {
    // A relative XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
    if (xdg_state_home != nullptr && xdg_state_home[0] == '/') {
        // When this directory cannot be made, control falls through to the one under the home
        // directory.
        if (auto directory = made(std::filesystem::path(xdg_state_home) / "glyphora");
            !directory.empty())
            return directory;
    }
    if (home != nullptr && home[0] != '\0')
        return made(std::filesystem::path(home) / ".local" / "state" / "glyphora");
    return {};
}

std::filesystem::path temporary_directory(const char* tmpdir) {
    return tmpdir != nullptr && tmpdir[0] == '/' ? std::filesystem::path(tmpdir)
                                                 : std::filesystem::path("/tmp");
}

RescuePlaces::RescuePlaces(const std::filesystem::path& rescue_directory,
                           std::initializer_list<std::filesystem::path> others) {
    std::vector<Identity> seen;
    const auto add = [&](const std::filesystem::path& path, bool vetted) {
        if (path.empty()) return false;
        // From here on the checks use the open descriptor, not the path, so they describe the very
        // directory that is kept, even if the path is renamed meanwhile.
        Descriptor directory(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (directory.get() < 0) {
            // Only the rescue directory records why it was left out; the others are dropped
            // silently. An empty path returns earlier and records nothing.
            if (vetted) refusal_ = RescueRefusal{RescueRefusal::Reason::kError, errno};
            return false;
        }
        if (vetted) {
            refusal_ = unsafe_because(directory.get());
            if (refusal_) return false;
        }
        const Identity identity = identity_of(directory.get());
        if (std::find(seen.begin(), seen.end(), identity) != seen.end()) return false;
        seen.push_back(identity);
        // The descriptor moves into the list, which then keeps it open. It must not be used
        // through `directory` after this.
        places_.push_back({std::move(directory), path});
        return true;
    };
    // The rescue directory has to be added first: rescue_directory() returns the front of the list
    // whenever this flag is set.
    has_rescue_directory_ = add(rescue_directory, true);
    for (const auto& other : others) add(other, false);
}

RescueStamp rescue_stamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    RescueStamp stamp{};
    // The text takes 22 characters with a four-digit year, which leaves room in the 32 for the
    // terminator. If it did not fit, strftime would return 0 and the stamp would become an empty
    // string.
    const std::size_t length =
        std::strftime(stamp.data(), stamp.size(), "RESCUE-%Y%m%d-%H%M%S", &local);
    stamp[length] = '\0';
    return stamp;
}

void add_rescue_name(TextBuilder& text, std::string_view stamp, int attempt) noexcept {
    text.add(stamp);
    // Attempt 1 has no number, and attempt 2 gives "-2". The longest ending is "-100.BAN", so a
    // name of 22 + 8 = 30 characters fits the 48 of RescueName.
    if (attempt > 1) text.add("-").add_number(static_cast<std::uint64_t>(attempt));
    text.add(kRescueExtension);
}

std::string rescue_file_name(std::time_t when, int attempt) {
    const RescueStamp stamp = rescue_stamp(when);
    RescueName name{};
    TextBuilder text(name);
    add_rescue_name(text, stamp.data(), attempt);
    return std::string(text.view());
}

bool is_rescue_file_name(std::string_view name) {
    // The size must exceed 7 + 4 = 11, so "RESCUE-.BAN" with nothing between its two parts is
    // refused.
    return name.size() > kRescuePrefix.size() + kRescueExtension.size() &&
           name.starts_with(kRescuePrefix) && name.ends_with(kRescueExtension);
}

NewRescueFile write_new_rescue_file(int directory, std::span<const std::uint8_t> image,
                                    std::string_view stamp,
                                    const std::atomic<bool>* stop) noexcept {
    // The whole image is written and synced before any name is tried, so a failure in either step
    // returns before a rescue name has been given.
    FileWriter writer(directory, 0600);
    if (const int error = writer.write(image); error != 0) return {0, error};
    if (const int error = writer.sync(); error != 0) return {0, error};
    // The last point at which `stop` is looked at; once the naming loop begins it runs to its end.
    if (stop != nullptr && stop->load()) return {0, ECANCELED};
    for (int attempt = 1; attempt <= kRescueNameAttempts; ++attempt) {
        RescueName name{};
        TextBuilder text(name);
        add_rescue_name(text, stamp, attempt);
        const int error = writer.place(text.c_str(), Placement::kNewName);
        // A placed file counts as a success even when place also reports an error, so the caller
        // gets the attempt number it needs to rebuild the name.
        if (error == 0 || writer.placed()) return {attempt, 0};
        // Only a name already taken leads to the next attempt. Any other error would not be cured
        // by a new number, so it ends the loop.
        if (error != EEXIST) return {0, error};
    }
    return {0, EEXIST};
}

std::vector<RescueFile> list_rescue_files(const std::filesystem::path& directory) {
    std::vector<RescueFile> files;
    if (directory.empty()) return files;
    std::error_code error;
    // With the error code given, a directory that cannot be opened yields no entries, and the list
    // comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (!is_rescue_file_name(entry.path().filename().string()) ||
            !entry.is_regular_file(error) || entry.file_size(error) == 0)
            continue;
        const auto written = entry.last_write_time(error);
        if (!error) files.push_back({entry.path(), written});
    }
    // Sorting is by time of last change, not by the stamp in the name. Files with equal times come
    // in no set order.
    std::sort(files.begin(), files.end(),
              [](const RescueFile& a, const RescueFile& b) { return a.written > b.written; });
    return files;
}

}  // namespace glyphora
