#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "core/rescue_location.h"
#include "core/rescue_wording.h"

namespace glyphora {

// What the program says about rescue files: at start, and the words of the last line when it
// ends with the picture unsaved.
RescueWording rescue_wording();

// The one line said on standard error before the title screen when rescue files newer than
// `age` lie in `directory`; none when there are none.
std::optional<std::string> earlier_rescues_line(const std::filesystem::path& directory,
                                                std::chrono::hours age = std::chrono::hours(24 *
                                                                                            7));

// The line said at start when the rescue directory `directory` is not used, and why.
std::string refused_rescue_directory_line(const std::filesystem::path& directory,
                                          const RescueRefusal& refusal);

// The line said at start for a picture that an autosave cut short left, now a rescue file.
std::string recovered_rescue_line(const std::filesystem::path& file);

}  // namespace glyphora
