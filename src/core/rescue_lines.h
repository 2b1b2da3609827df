#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/text_builder.h"

namespace glyphora {

// The last line said when the program ends with its unsaved picture in the file `name` of
// `directory` (both as they are printed, quoted): where it is and how to open it.
void add_rescued_line(TextBuilder& line, std::string_view directory,
                      std::string_view name) noexcept;

// The last line said when the picture could be written to none of the directories `tried` (as
// they read in a sentence): the newest earlier rescue file, `newest_name` in `newest_directory`
// (both quoted), or that there is none when `newest_name` is empty.
void add_unsaved_line(TextBuilder& line, std::string_view tried, std::string_view newest_directory,
                      std::string_view newest_name) noexcept;

// "a", "a and b", "a, b and c": the directories a rescue was tried in, for add_unsaved_line.
std::string tried_directories(std::span<const std::string> directories);

}  // namespace glyphora
