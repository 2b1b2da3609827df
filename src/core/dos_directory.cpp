/*
 * Lists a host directory under 8.3 names that are unique within it. The host names are read and
 * sorted first, and two passes then name them: names that already fit claim their upper-case form,
 * and the rest receive numbered aliases. One set of taken names serves both passes, so an alias
 * cannot collide with a real name. Lookups search the finished list, so an alias is found like any
 * other name.
 */
#include "core/dos_directory.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "core/failure.h"
#include "core/failure_from_errno.h"

namespace glyphora {

namespace {

struct HostEntry {
    std::string host_name;
    std::string sort_key;
    bool is_directory = false;
};

std::vector<HostEntry> read_host_entries(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::directory_iterator iterator(directory, error);
    if (error) fail_with_errno(error.value(), MissingMeans::kPathNotFound);
    std::vector<HostEntry> entries;
    for (; iterator != std::filesystem::directory_iterator(); iterator.increment(error)) {
        if (error) fail_with_errno(error.value(), MissingMeans::kPathNotFound);
        auto host_name = iterator->path().filename().string();
        if (host_name.empty() || host_name.front() == '.') continue;
        std::error_code ignored;  // a dangling link is listed as a file
        const bool is_directory = iterator->is_directory(ignored);
        // The key must be made before the next line moves host_name away.
        auto sort_key = upper_ascii(host_name);
        entries.push_back({std::move(host_name), std::move(sort_key), is_directory});
    }
    // An increment that fails leaves the end iterator, so the loop stops as if it were done; this
    // test keeps a partly read directory from passing as complete.
    if (error) fail_with_errno(error.value(), MissingMeans::kPathNotFound);
    // Names that differ only in letter case have equal keys, so the host name decides: "PIC.DMP"
    // comes before "pic.dmp" and keeps its own name.
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) {
        return a.sort_key != b.sort_key ? a.sort_key < b.sort_key : a.host_name < b.host_name;
    });
    return entries;
}

// The first free alias of the host name; `next_number` remembers where each alias stem
// goes on, so a directory of many similar names costs no quadratic search.
ShortName free_alias(const std::string& host_name, std::set<std::string>& taken,
                     std::map<std::string, int>& next_number) {
    const auto stem = alias_for_host_name(host_name, 1).text();
    // A reference into the map, so each step of the loop is kept for the next name with this stem.
    int& number = next_number.try_emplace(stem, 1).first->second;
    for (;; ++number) {
        auto alias = alias_for_host_name(host_name, number);
        if (taken.insert(alias.text()).second) {
            // The return skips the loop's own step; without this one the next name would first try
            // the alias just taken.
            ++number;
            return alias;
        }
    }
}

}  // namespace

std::vector<DirectoryEntry> read_dos_directory(const std::filesystem::path& directory) {
    const auto host_entries = read_host_entries(directory);
    std::vector<DirectoryEntry> entries(host_entries.size());
    std::vector<bool> needs_alias(host_entries.size(), true);
    std::set<std::string> taken;
    // Real 8.3 names go first. "LONGNAME1.DMP" sorts before an existing "LONGNA~1.DMP", but since
    // that one has claimed its name by then, the alias becomes LONGNA~2.DMP.
    for (std::size_t i = 0; i < host_entries.size(); ++i) {
        const auto form = short_form_of_host_name(host_entries[i].host_name);
        if (!form) continue;
        const ShortName listed{upper_ascii(form->name), upper_ascii(form->extension)};
        if (!taken.insert(listed.text()).second) continue;
        entries[i].name = listed.name;
        entries[i].extension = listed.extension;
        needs_alias[i] = false;
    }
    std::map<std::string, int> next_number;
    for (std::size_t i = 0; i < host_entries.size(); ++i) {
        if (needs_alias[i]) {
            auto alias = free_alias(host_entries[i].host_name, taken, next_number);
            entries[i].name = std::move(alias.name);
            entries[i].extension = std::move(alias.extension);
        }
        entries[i].is_directory = host_entries[i].is_directory;
        entries[i].real_path = directory / host_entries[i].host_name;
    }
    return entries;
}

const DirectoryEntry* find_listed_entry(std::span<const DirectoryEntry> entries,
                                        const ShortName& name) {
    // Only the wanted name is raised to upper case, as read_dos_directory lists its names that
    // way. The pointer returned points into the caller's entries.
    const auto wanted = upper_ascii(name.text());
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const DirectoryEntry& e) {
        return ShortName{e.name, e.extension}.text() == wanted;
    });
    return found == entries.end() ? nullptr : &*found;
}

}  // namespace glyphora
