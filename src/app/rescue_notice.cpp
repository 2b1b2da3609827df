/*
 * Builds the lines that tell of rescued pictures: one counts the recent files of a directory and
 * names the newest, the other names a single recovered file.
 */
#include "app/rescue_notice.h"

#include "core/quoted_name.h"
#include "core/rescue_location.h"

namespace glyphora {

std::optional<std::string> earlier_rescues_line(const std::filesystem::path& directory,
                                                std::chrono::hours age) {
    const auto oldest = std::filesystem::file_time_type::clock::now() - age;
    const auto files = list_rescue_files(directory);
    // Counting ends at the first file older than the limit, so both the count and files.front()
    // rely on a list sorted newest first.
    std::size_t count = 0;
    while (count < files.size() && files[count].written >= oldest) ++count;
    if (count == 0) return std::nullopt;
    std::string line = "glyphora: ";
    line += count == 1 ? "a rescued picture is" : std::to_string(count) + " rescued pictures are";
    line += " in " + quoted_name(directory.native()) + "; the newest opens with: glyphora " +
            quoted_name(files.front().path.native());
    return line;
}

std::string recovered_rescue_line(const std::filesystem::path& file) {
    return "glyphora: an autosave cut short left a picture, kept as " + quoted_name(file.native()) +
           "; open it with: glyphora " + quoted_name(file.native());
}

}  // namespace glyphora
