#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/text_builder.h"

namespace glyphora {

// The words of the last line said about the picture, given by the program that says it; the
// rescue fills in the facts, in a signal handler too. "{file}" stands for a rescue file and
// "{tried}" for the `tried` phrase, in which "{directories}" stands for the directories a rescue
// was tried in, joined by the two separators ("a", "a and b", "a, b and c"). Without words
// nothing is said.
struct RescueWording {
    std::string rescued;             // where the picture is
    std::string unsaved;             // it could not be saved; the newest earlier rescue
    std::string unsaved_no_earlier;  // it could not be saved; there is no earlier rescue
    std::string tried;               // left out when there was no directory to try
    std::string separator;           // between the directories tried
    std::string last_separator;      // before the last of them
};

// The last line when the picture is in the file `name` of `directory` (both as they are printed,
// quoted).
void add_rescued_line(TextBuilder& line, const RescueWording& wording, std::string_view directory,
                      std::string_view name) noexcept;

// The last line when the picture could be written nowhere: the `tried` phrase, and the newest
// earlier rescue file, `newest_name` in `newest_directory`, or none when `newest_name` is empty.
void add_unsaved_line(TextBuilder& line, const RescueWording& wording, std::string_view tried,
                      std::string_view newest_directory, std::string_view newest_name) noexcept;

// The `tried` phrase for the directories (as they are printed); empty when there are none.
std::string tried_phrase(const RescueWording& wording, std::span<const std::string> directories);

}  // namespace glyphora
