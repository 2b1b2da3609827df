#pragma once

#include <filesystem>
#include <vector>

#include "core/rescue_location.h"

namespace glyphora {

// What a killed autosave left in a place rescues go to: a temporary file of a writer that has
// ended (or of an older version of the program, `.RESCUE-*.tmp`, untouched for a minute). One
// that holds a whole picture becomes a rescue file, named by the time it was last written; the
// others are removed. Done once at start in every place, before the start-up sweep and before
// earlier rescues are named. The files made.
std::vector<std::filesystem::path> recover_rescue_temporaries(const RescuePlace& place);

}  // namespace glyphora
