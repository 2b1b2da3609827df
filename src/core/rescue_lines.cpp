/*
 * Puts together the closing sentences about the picture in fixed English words. The two line
 * functions only append to the caller's TextBuilder, while tried_directories builds a std::string
 * and so allocates. Its result is meant to be made first and passed to add_unsaved_line as
 * `tried`.
 */
#include "core/rescue_lines.h"

namespace glyphora {

namespace {

void add_file(TextBuilder& line, std::string_view directory, std::string_view name) noexcept {
    line.add(directory);
    // An empty directory leaves the bare name, and "/" does not become "//".
    if (!directory.empty() && !directory.ends_with('/')) line.add("/");
    line.add(name);
}

}  // namespace

void add_rescued_line(TextBuilder& line, std::string_view directory,
                      std::string_view name) noexcept {
    line.add("glyphora: the picture was rescued to ");
    add_file(line, directory, name);
    line.add("; open it with: glyphora ");
    add_file(line, directory, name);
}

void add_unsaved_line(TextBuilder& line, std::string_view tried, std::string_view newest_directory,
                      std::string_view newest_name) noexcept {
    line.add("glyphora: the picture could not be saved anywhere");
    if (!tried.empty()) line.add(" (tried ").add(tried).add(")");
    if (newest_name.empty()) {
        line.add("; there is no earlier rescue");
    } else {
        line.add("; the newest earlier rescue is ");
        add_file(line, newest_directory, newest_name);
    }
}

std::string tried_directories(std::span<const std::string> directories) {
    std::string text;
    std::size_t index = 0;
    for (const auto& directory : directories) {
        // The separator goes before each name but the first. With three directories, index 1 adds
        // ", " and index 2, the last, adds " and "; with two, index 1 is already the last.
        if (index > 0) text += index + 1 == directories.size() ? " and " : ", ";
        text += directory;
        ++index;
    }
    return text;
}

}  // namespace glyphora
