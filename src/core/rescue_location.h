#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace glyphora {

// Where rescue files go: $XDG_STATE_HOME/glyphora, else $HOME/.local/state/glyphora,
// created when missing; empty when neither is set or can be made.
std::filesystem::path rescue_directory(const char* xdg_state_home, const char* home);

// "RESCUE-20261224-181502.BAN" for the local time `when`; a second try adds "-2", and so on.
std::string rescue_file_name(std::time_t when, int attempt = 1);

// A file created under the first rescue name not yet taken in `directory` (never replacing
// one), open for writing; none when the directory cannot be written.
struct CreatedFile {
    int descriptor = -1;
    std::filesystem::path path;
};
std::optional<CreatedFile> create_rescue_file(const std::filesystem::path& directory,
                                              std::time_t when);

// Writes `bytes` to a new rescue file in `directory` (or, when that fails, in `fallback`) and
// flushes it to the disk; its path, or none when it could not be written anywhere.
std::optional<std::filesystem::path> write_rescue_file(const std::filesystem::path& directory,
                                                       const std::filesystem::path& fallback,
                                                       std::span<const std::uint8_t> bytes,
                                                       std::time_t when);

// The last line said when the program ends with the picture rescued in `file`.
std::string rescued_line(const std::filesystem::path& file);

// Writes all bytes to a descriptor; false on any error.
bool write_all_to(int descriptor, const void* bytes, std::size_t count);

}  // namespace glyphora
