/*
 * Fills the caller's patterns with the facts of a rescue, through TextBuilder::add_filled.
 * tried_phrase allocates and makes the `tried` text that add_unsaved_line later takes as a plain
 * view. The two line functions only set up slots on the stack and append to the given line.
 */
#include "core/rescue_wording.h"

#include <array>
#include <vector>

namespace glyphora {

namespace {

// A rescue file as it is printed: its directory, a slash unless it ends in one, its name.
TextSlot file_slot(std::string_view directory, std::string_view name) noexcept {
    const bool slash = !directory.empty() && !directory.ends_with('/');
    // The three parts are added one after another, so the path needs no joined string of its own.
    return {"{file}", {directory, slash ? "/" : "", name}};
}

}  // namespace

void add_rescued_line(TextBuilder& line, const RescueWording& wording, std::string_view directory,
                      std::string_view name) noexcept {
    const std::array slots{file_slot(directory, name)};
    line.add_filled(wording.rescued, slots);
}

void add_unsaved_line(TextBuilder& line, const RescueWording& wording, std::string_view tried,
                      std::string_view newest_directory, std::string_view newest_name) noexcept {
    const TextSlot tried_slot{"{tried}", {tried}};
    // A separate pattern is used here, and it gets no "{file}" slot: that marker, if present in
    // it, would be printed as it stands.
    if (newest_name.empty()) {
        const std::array slots{tried_slot};
        line.add_filled(wording.unsaved_no_earlier, slots);
        return;
    }
    const std::array slots{tried_slot, file_slot(newest_directory, newest_name)};
    line.add_filled(wording.unsaved, slots);
}

std::string tried_phrase(const RescueWording& wording, std::span<const std::string> directories) {
    if (directories.empty()) return {};
    std::string joined;
    std::size_t index = 0;
    for (const auto& directory : directories) {
        if (index > 0)
            joined += index + 1 == directories.size() ? wording.last_separator : wording.separator;
        joined += directory;
        ++index;
    }
    // Room for the pattern with every place the slot can take filled.
    constexpr std::string_view kDirectories = "{directories}";
    // The slot name has 13 characters, so a pattern of 22 can hold it once at most. With 9
    // characters of joined names that makes 22 + 1 * 9 + 1 = 32, the last one for the terminator.
    // Since the slot names themselves are counted too, the phrase is never cut.
    std::vector<char> storage(wording.tried.size() +
                              wording.tried.size() / kDirectories.size() * joined.size() + 1);
    TextBuilder phrase(storage);
    const std::array slots{TextSlot{kDirectories, {joined}}};
    phrase.add_filled(wording.tried, slots);
    return std::string(phrase.view());
}

}  // namespace glyphora
