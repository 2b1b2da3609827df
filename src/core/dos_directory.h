#pragma once

#include <filesystem>
#include <span>
#include <vector>

#include "core/dos_name.h"
#include "core/file_system.h"

namespace glyphora {

// The entries of a host directory under the 8.3 names a listing shows them by: a name that
// is of the 8.3 form keeps it, in upper case; any other name, and the second of two names
// that differ only in letter case, is shown under an alias (LONGNA~1.DMP). Entries come
// sorted by host name, letter case ignored, so the aliases are the same on every reading.
// "." and "..", and hidden dot-files, are left out. Failures are raised with their codes.
std::vector<DirectoryEntry> read_dos_directory(const std::filesystem::path& directory);

// The entry listed under `name`, letter case ignored; null when there is none.
const DirectoryEntry* find_listed_entry(std::span<const DirectoryEntry> entries,
                                        const ShortName& name);

}  // namespace glyphora
