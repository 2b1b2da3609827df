#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/file_system.h"

namespace glyphora {

class Console;

inline constexpr int kListingEntryColumns = 18;

// One entry as listed: the name padded to 8, "." and the extension padded to 3 (or 4 blanks
// without an extension), then "<DIR> " or 6 blanks.
std::string listing_entry_text(const DirectoryEntry& entry);

// The free-space line's text: " N Bytes frei".
std::string free_space_text(std::uint64_t free_bytes);

// Writes the entries one after the other from the cursor on, moving to the next row whenever
// 18 columns or fewer remain, and ends with one line break after the last entry.
void write_listing_entries(Console& console, std::span<const DirectoryEntry> entries);

// The DOS listing from the cursor on, in the current colours: the directory line, the entries
// matching `pattern`, the free-space line. Nothing matching fails with 53 after the
// directory line.
void write_directory_listing(Console& console, const FileSystem& files, std::string_view pattern);

}  // namespace glyphora
