/*
 * Builds the texts about rescued pictures and prints nothing itself. Two lines name a file
 * together with the command that opens it, one explains a refused directory through reason_of, and
 * rescue_wording hands out templates. Paths in the finished lines go through quoted_name.
 */
#include "app/rescue_messages.h"

#include <cstring>

#include "core/quoted_name.h"

namespace glyphora {

namespace {

std::string reason_of(const RescueRefusal& refusal) {
    switch (refusal.reason) {
        case RescueRefusal::Reason::kOtherOwner:
            return "it belongs to another user";
        case RescueRefusal::Reason::kOthersMayWrite:
            return "others may write to it";
        // Only this reason uses refusal.error, which must then hold an errno value for strerror.
        case RescueRefusal::Reason::kError:
            break;
    }
    return std::strerror(refusal.error);
}

}  // namespace

RescueWording rescue_wording() {
    // The placeholders in braces leave here unfilled. `.tried` brings its own leading blank
    // because {tried} directly follows a word.
    return {
        .rescued = "glyphora: the picture was rescued to {file}; open it with: glyphora {file}",
        .unsaved =
            "glyphora: the picture could not be saved anywhere{tried}; the newest earlier "
            "rescue is {file}",
        .unsaved_no_earlier =
            "glyphora: the picture could not be saved anywhere{tried}; there is no earlier rescue",
        .tried = " (tried {directories})",
        .separator = ", ",
        .last_separator = " and ",
    };
}

std::optional<std::string> earlier_rescues_line(const std::filesystem::path& directory,
                                                std::chrono::hours age) {
    const auto oldest = std::filesystem::file_time_type::clock::now() - age;
    const auto files = list_rescue_files(directory);
    // Stops at the first file that is too old, so the list must run from newest to oldest. With
    // ages of 1, 50 and 200 hours and a limit of 168, count becomes 2.
    std::size_t count = 0;
    while (count < files.size() && files[count].written >= oldest) ++count;
    // Also guards files.front() below against an empty list.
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

std::string refused_rescue_directory_line(const std::filesystem::path& directory,
                                          const RescueRefusal& refusal) {
    return "glyphora: rescue files do not go to " + quoted_name(directory.native()) + ": " +
           reason_of(refusal);
}

}  // namespace glyphora
