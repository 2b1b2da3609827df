#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/dos_name.h"
#include "core/file_system.h"

namespace glyphora {

// A typed file name resolved against a directory of the host.
struct ResolvedName {
    std::filesystem::path directory;         // the host directory the name lies in
    ShortName name;                          // the last component as typed, blanks removed
    std::optional<DirectoryEntry> existing;  // the entry listed under that name, if any

    // The existing entry's path, or where a new file of the typed name goes.
    std::filesystem::path path() const;
};

// Resolves "PIC.DMP", "SUB\PIC.DMP", "../PIC.DMP", "/tmp/PIC.DMP" or "C:\TMP\PIC.DMP" against
// `base`. Directories are matched by their host name or their listed name, letter case
// ignored. Fails with 64 for a name that is not of the 8.3 form, 76 for a missing
// directory and 68 for a drive other than C.
ResolvedName resolve_file_name(const std::filesystem::path& base, std::string_view typed);

// The same for a listing pattern such as "*.DMP" (no entry is looked up).
ResolvedName resolve_pattern(const std::filesystem::path& base, std::string_view typed);

}  // namespace glyphora
