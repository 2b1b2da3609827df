#include "app/rescue_notice.h"

#include <system_error>

#include "core/quoted_name.h"

namespace glyphora {

namespace {

bool is_rescue_name(const std::string& name) {
    return name.rfind("RESCUE-", 0) == 0 && name.size() > 4 &&
           name.compare(name.size() - 4, 4, ".BAN") == 0;
}

}  // namespace

std::optional<std::string> earlier_rescues_line(const std::filesystem::path& directory,
                                                std::chrono::hours age) {
    if (directory.empty()) return std::nullopt;
    std::error_code error;
    const auto oldest = std::filesystem::file_time_type::clock::now() - age;
    int count = 0;
    std::filesystem::path newest;
    std::filesystem::file_time_type newest_time{};
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (!is_rescue_name(name) || !entry.is_regular_file(error) || entry.file_size(error) == 0)
            continue;
        const auto time = entry.last_write_time(error);
        if (error || time < oldest) continue;
        ++count;
        if (newest.empty() || time > newest_time) {
            newest = entry.path();
            newest_time = time;
        }
    }
    if (count == 0) return std::nullopt;
    std::string line = "glyphora: ";
    line += count == 1 ? "a rescued picture is" : std::to_string(count) + " rescued pictures are";
    line += " in " + quoted_name(directory.native()) + "; the newest opens with: glyphora " +
            quoted_name(newest.native());
    return line;
}

}  // namespace glyphora
