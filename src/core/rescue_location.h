#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/descriptor.h"
#include "core/text_builder.h"

namespace glyphora {

// Where rescue files go: $XDG_STATE_HOME/glyphora, else $HOME/.local/state/glyphora; the
// directories missing on the way are made 0700. Empty when neither is set or it cannot be made.
std::filesystem::path rescue_directory(const char* xdg_state_home, const char* home);

// Where temporary files go: $TMPDIR when it is an absolute path, else /tmp.
std::filesystem::path temporary_directory(const char* tmpdir);

// Why the rescue directory is not used.
struct RescueRefusal {
    enum class Reason {
        kError,           // it could not be opened or looked at: `error` holds errno
        kOtherOwner,      // it belongs to another user
        kOthersMayWrite,  // its group or others may write to it
    };
    Reason reason = Reason::kError;
    int error = 0;
    bool operator==(const RescueRefusal&) const = default;
};

// A directory that rescue files may be written to, open.
struct RescuePlace {
    Descriptor directory;
    std::filesystem::path path;
};

// The directories a rescue file is tried in, in order, each open: the rescue directory when it
// is safe to use (it belongs to this user and neither group nor others may write to it), then the
// others. A directory that cannot be opened, or one already in the list, is left out.
class RescuePlaces {
  public:
    RescuePlaces() = default;
    RescuePlaces(const std::filesystem::path& rescue_directory,
                 std::initializer_list<std::filesystem::path> others);

    const std::vector<RescuePlace>& all() const { return places_; }
    bool empty() const { return places_.empty(); }
    // The safe rescue directory, when it is the first place.
    const RescuePlace* rescue_directory() const {
        return has_rescue_directory_ ? &places_.front() : nullptr;
    }
    // Why the rescue directory is not used, when it is named but not used.
    const std::optional<RescueRefusal>& refusal() const { return refusal_; }

  private:
    std::vector<RescuePlace> places_;
    bool has_rescue_directory_ = false;
    std::optional<RescueRefusal> refusal_;
};

// The start of every rescue file name made at local time `when`: "RESCUE-20261224-181502".
using RescueStamp = std::array<char, 32>;
RescueStamp rescue_stamp(std::time_t when);

// The name of a rescue file: "RESCUE-20261224-181502.BAN" for the first attempt, with "-2",
// "-3" and so on before the extension for the later ones.
void add_rescue_name(TextBuilder& text, std::string_view stamp, int attempt) noexcept;
std::string rescue_file_name(std::time_t when, int attempt = 1);
inline constexpr int kRescueNameAttempts = 100;
using RescueName = std::array<char, 48>;

// Whether a file name is one a rescue file has ("RESCUE-*.BAN").
bool is_rescue_file_name(std::string_view name);

// Writes `image` to a new rescue file in the directory through the file writer, under the first
// name of `stamp` that nothing has (never replacing a file, never through a link). `stop`, when
// given and set once the file is on the disk, leaves it unnamed. Async-signal-safe.
struct NewRescueFile {
    int attempt = 0;  // the name's attempt; 0 when nothing was written
    int error = 0;    // errno of the failure
};
NewRescueFile write_new_rescue_file(int directory, std::span<const std::uint8_t> image,
                                    std::string_view stamp,
                                    const std::atomic<bool>* stop = nullptr) noexcept;

// The rescue files of a directory that hold something, newest first.
struct RescueFile {
    std::filesystem::path path;
    std::filesystem::file_time_type written;
};
std::vector<RescueFile> list_rescue_files(const std::filesystem::path& directory);

}  // namespace glyphora
