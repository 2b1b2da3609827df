/*
 * Formats directory entries as 18-column fields and writes them in rows between a directory line
 * and a free-space line. The file chooser steps by that width and reads names back from the
 * screen, so the layout must not shift. Names are padded but never cut, so the width holds for
 * names up to 8 and extensions up to 3 characters.
 */
#include "files/directory_listing.h"

#include "core/console.h"
#include "core/failure.h"

namespace glyphora {

namespace {

constexpr std::size_t kNameColumns = 8;
constexpr std::size_t kExtensionColumns = 3;

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::string listing_entry_text(const DirectoryEntry& entry) {
    std::string text = padded(entry.name, kNameColumns);
    if (entry.extension.empty()) {
        // Four blanks replace the dot and three extension columns, so 8 + 4 + 6 gives 18 either
        // way.
        text += "    ";
    } else {
        text += '.';
        text += padded(entry.extension, kExtensionColumns);
    }
    text += entry.is_directory ? "<DIR> " : "      ";
    return text;
}

std::string free_space_text(std::uint64_t free_bytes) {
    std::string text = " ";
    text += std::to_string(free_bytes);
    return text + " Bytes frei";
}

void write_listing_entries(Console& console, std::span<const DirectoryEntry> entries) {
    for (const DirectoryEntry& entry : entries) {
        console.write_text(listing_entry_text(entry));
        // Columns count from 1: in an 80-column row three entries leave the cursor at 55 with 26
        // columns free, a fourth at 73 with 8, which ends the row.
        const int columns_left = Console::kColumns - console.cursor_column() + 1;
        if (columns_left <= kListingEntryColumns) console.line_end();
    }
    console.line_end();
}

void write_directory_listing(Console& console, const FileSystem& files, std::string_view pattern) {
    console.write_line(files.directory_line());
    const std::vector<DirectoryEntry> entries = files.list(pattern);
    if (entries.empty()) throw Failure(failure_code::kFileNotFound);
    write_listing_entries(console, entries);
    console.write_line(free_space_text(files.free_bytes()));
}

}  // namespace glyphora
