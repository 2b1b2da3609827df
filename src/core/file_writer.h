#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "core/descriptor.h"

namespace glyphora {

// How a finished file takes its name.
enum class Placement {
    kReplace,  // over whatever has the name, in one step (rename)
    kNewName,  // only where nothing has the name: EEXIST otherwise, and another may be tried
};

// Whether the file and its directory reach the disk before place() returns. Only a new file
// that replaces nothing may skip it: a power cut then loses nothing the user had.
enum class Durability { kSynced, kNewFileUnsynced };

// Where the temporary file is made. A file system without unnamed files gets named ones anyway;
// kNamed asks for them everywhere.
enum class TemporaryKind { kUnnamedWherePossible, kNamed };

// The one way the program writes a file. The bytes go into a temporary file in the target's
// directory that no one else can have made or linked: unnamed (O_TMPFILE) where the file system
// allows, else created with O_CREAT | O_EXCL | O_NOFOLLOW under an unpredictable name
// (".glyphora-<process>-<random>.tmp"). Once written whole it is synced and only then put into
// place, and the directory is synced. Nothing of a file that was never put into place remains.
// While open, the temporary file holds an exclusive flock, so that a sweep can tell a running
// writer's file from a stale one; release() hands the placed file over with that lock.
//
// Every operation is async-signal-safe and reports a failure as an errno value, which each
// caller translates for its user.
class FileWriter {
  public:
    // `directory` is an open directory (not O_PATH) that outlives the writer; `mode` as for
    // open(2), before the umask.
    FileWriter(int directory, mode_t mode,
               TemporaryKind kind = TemporaryKind::kUnnamedWherePossible) noexcept;
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // 0 when the temporary file was made, else the errno of the attempt.
    int error() const noexcept { return error_; }

    int write(std::span<const std::uint8_t> bytes) noexcept;
    int set_mode(mode_t mode) noexcept;
    int set_owner(uid_t owner, gid_t group) noexcept;

    // Flushes the bytes to the disk (once; place does it when it was not done).
    int sync() noexcept;
    // Syncs the file and gives it `name` in the directory, then syncs the directory; after a
    // failed write it returns that write's errno instead. After EEXIST (kNewName) another name
    // may be tried.
    int place(const char* name, Placement placement,
              Durability durability = Durability::kSynced) noexcept;
    // Whether the file has its name (also when only the directory's sync failed).
    bool placed() const noexcept { return placed_; }

    // The placed file's descriptor, with its lock, for the caller to keep and close.
    int release() noexcept;

  private:
    static constexpr std::size_t kNameBytes = 64;

    void make_named(mode_t mode) noexcept;
    int link_unnamed(const char* name) noexcept;
    int name_unnamed() noexcept;  // a temporary name for an unnamed file, for the rename
    int move_without_replacing(const char* name) noexcept;

    int directory_;
    int descriptor_ = -1;
    int error_ = 0;
    int write_error_ = 0;  // a write that failed: the file is never placed
    bool synced_ = false;
    bool placed_ = false;
    std::array<char, kNameBytes> temporary_{};  // empty while the file has no name
};

// The directory a file is in (the current one for a bare name), open for a writer; a negative
// descriptor with errno set when it cannot be opened.
Descriptor open_directory_of(const std::filesystem::path& file);

// Whether `name` in the directory is a writer's temporary file whose writer has ended: its name
// has the writer's form, the process it names is not running, nobody holds its lock, and it is a
// regular file of this user last written before `started`.
bool is_stale_temporary(int directory, std::string_view name,
                        std::chrono::system_clock::time_point started);

}  // namespace glyphora
