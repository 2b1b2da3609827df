/*
 * Finds the host path meant by a typed DOS or host path. The text is split into a directory part
 * and a last component, the component is checked, and then the directories are walked one by one
 * from the base or the root. For a file name, the listing of the directory reached is searched as
 * well. The drive is checked first, then the name, then the directories, which decides the failure
 * raised when several things are wrong.
 */
#include "core/dos_path.h"

#include <cctype>
#include <cerrno>

#include "core/dos_directory.h"
#include "core/failure.h"
#include "core/failure_from_errno.h"
#include "core/text.h"

namespace glyphora {

namespace {

constexpr char kDrive = 'C';
constexpr std::string_view kSeparators = "/\\";

// The subdirectory of `directory` named `component`: the host name itself, else an entry
// whose listed or host name equals it with letter case ignored.
std::filesystem::path find_subdirectory(const std::filesystem::path& directory,
                                        std::string_view component) {
    // The exact name is tried before any listing. It wins over names that differ in letter case,
    // and it also reaches dot-directories, which the listing leaves out, and directories whose
    // parent cannot be read.
    auto exact = directory / cp437_to_host_name(component);
    std::error_code error;
    if (std::filesystem::is_directory(exact, error)) return exact;
    const auto entries = read_dos_directory(directory);
    // Empty for a component that is not of the 8.3 form; then only the host name comparison below
    // can match.
    const auto short_name = parse_short_name(component);
    const auto host_name = cp437_to_host_name(component);
    for (const auto& entry : entries) {
        if (!entry.is_directory) continue;
        const bool listed =
            short_name &&
            equal_ignoring_case(ShortName{entry.name, entry.extension}.text(), short_name->text());
        if (listed || equal_ignoring_case(entry.real_path.filename().string(), host_name)) {
            return entry.real_path;
        }
    }
    throw Failure(failure_code::kPathNotFound);
}

std::filesystem::path resolve_directory(const std::filesystem::path& base,
                                        std::string_view directory_part) {
    std::filesystem::path directory = base.empty() ? std::filesystem::path(".") : base;
    // The drive has been cut off by now, so "C:\TMP" starts at the root, while "C:TMP" stays
    // relative to the base.
    if (!directory_part.empty() && kSeparators.find(directory_part.front()) != kSeparators.npos) {
        directory = "/";
    }
    while (!directory_part.empty()) {
        const auto end = directory_part.find_first_of(kSeparators);
        const auto component = trim_blanks(directory_part.substr(0, end));
        directory_part.remove_prefix(end == std::string_view::npos ? directory_part.size()
                                                                   : end + 1);
        // Leading and doubled separators give empty components, which are passed over.
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            // The ".." is appended instead of cutting off the last component, so behind a symbolic
            // link the host takes the real parent.
            directory = directory == "/" ? directory : directory / "..";
            continue;
        }
        directory = find_subdirectory(directory, component);
    }
    return directory;
}

// Both views point into the typed text, which must outlive them.
struct SplitName {
    std::string_view directory_part;
    std::string_view last;
};

SplitName split_typed(std::string_view typed) {
    typed = trim_blanks(typed);
    if (typed.size() >= 2 && typed[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(typed[0]))) {
        if (std::toupper(static_cast<unsigned char>(typed[0])) != kDrive) {
            throw Failure(failure_code::kDeviceUnavailable);
        }
        typed.remove_prefix(2);
    }
    const auto separator = typed.find_last_of(kSeparators);
    if (separator == std::string_view::npos) return {{}, typed};
    // The separator stays with the directory part. For "\PIC.DMP" that part is "\", which leads to
    // the root; without it the part would be empty and mean the base.
    return {typed.substr(0, separator + 1), typed.substr(separator + 1)};
}

}  // namespace

std::filesystem::path ResolvedName::path() const {
    return existing ? existing->real_path : directory / cp437_to_host_name(name.text());
}

ResolvedName resolve_file_name(const std::filesystem::path& base, std::string_view typed) {
    const auto split = split_typed(typed);
    auto name = parse_short_name(split.last);
    if (!name) throw Failure(failure_code::kBadFileName);
    ResolvedName resolved{resolve_directory(base, split.directory_part), std::move(*name), {}};
    try {
        const auto entries = read_dos_directory(resolved.directory);
        if (const auto* entry = find_listed_entry(entries, resolved.name)) {
            // Copied, because the entries end with this block.
            resolved.existing = *entry;
        }
    } catch (const Failure& failure) {
        // A directory that may be searched but not read: only the exact name can be found.
        if (failure.code() != failure_code::kPathFileAccessError) throw;
        // Nothing is set in `existing` yet, so path() gives the directory joined with the typed
        // name.
        const auto exact = resolved.path();
        std::error_code error;
        const auto status = std::filesystem::status(exact, error);
        // A status that cannot be had counts as absent and leaves `existing` empty.
        if (std::filesystem::exists(status)) {
            resolved.existing = DirectoryEntry{upper_ascii(resolved.name.name),
                                               upper_ascii(resolved.name.extension),
                                               std::filesystem::is_directory(status), exact};
        }
    }
    return resolved;
}

ResolvedName resolve_pattern(const std::filesystem::path& base, std::string_view typed) {
    const auto split = split_typed(typed);
    auto pattern = parse_pattern(split.last);
    if (!pattern) throw Failure(failure_code::kBadFileName);
    return {resolve_directory(base, split.directory_part), std::move(*pattern), {}};
}

}  // namespace glyphora
