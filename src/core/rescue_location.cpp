#include "core/rescue_location.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/quoted_name.h"

namespace glyphora {

namespace {

constexpr int kNameAttempts = 100;

std::filesystem::path made(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error || !std::filesystem::is_directory(directory, error)) return {};
    return directory;
}

}  // namespace

std::filesystem::path rescue_directory(const char* xdg_state_home, const char* home) {
    // A relative XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
    if (xdg_state_home != nullptr && xdg_state_home[0] == '/') {
        if (auto directory = made(std::filesystem::path(xdg_state_home) / "glyphora");
            !directory.empty())
            return directory;
    }
    if (home != nullptr && home[0] != '\0')
        return made(std::filesystem::path(home) / ".local" / "state" / "glyphora");
    return {};
}

std::string rescue_file_name(std::time_t when, int attempt) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("RESCUE-") + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".BAN";
}

std::optional<CreatedFile> create_rescue_file(const std::filesystem::path& directory,
                                              std::time_t when) {
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        auto path = directory / rescue_file_name(when, attempt);
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0) return CreatedFile{descriptor, std::move(path)};
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> write_rescue_file(const std::filesystem::path& directory,
                                                       const std::filesystem::path& fallback,
                                                       std::span<const std::uint8_t> bytes,
                                                       std::time_t when) {
    for (const auto& place : {directory, fallback}) {
        if (place.empty()) continue;
        const auto file = create_rescue_file(place, when);
        if (!file) continue;
        const bool written = write_all_to(file->descriptor, bytes.data(), bytes.size()) &&
                             ::fsync(file->descriptor) == 0;
        if (::close(file->descriptor) == 0 && written) return file->path;
        ::unlink(file->path.c_str());
    }
    return std::nullopt;
}

std::string rescued_line(const std::filesystem::path& file) {
    const std::string name = quoted_name(file.native());
    return "glyphora: the picture was rescued to " + name + "; open it with: glyphora " + name;
}

bool write_all_to(int descriptor, const void* bytes, std::size_t count) {
    const auto* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(descriptor, at, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace glyphora
