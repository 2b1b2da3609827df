#pragma once

#include <string>
#include <string_view>

#include "files/directory_listing.h"

namespace glyphora {

class Console;
struct Editor;

inline constexpr int kChooserFirstRow = 4;
inline constexpr int kChooserColumnStep = kListingEntryColumns;  // one listing entry
inline constexpr int kFieldNameColumns = 12;

// The chooser's highlight: a console row (4 or more) and one of the columns 1, 19, 37, 55.
struct Highlight {
    int row = kChooserFirstRow;
    int column = 1;
    bool operator==(const Highlight&) const = default;
};

// The 12 screen characters from the highlight on, trailing blanks removed.
std::string field_name(const Console& console, Highlight highlight);

// The highlight after a key whose last character has `code` (72 up, 80 down, 75 left,
// 77 right; anything else leaves it).
Highlight move_highlight(const Console& console, Highlight highlight, int code);

// Lists the files matching `pattern` full-screen and lets the user pick one; the chosen name
// as it stands on the screen, or empty when nothing was chosen.
std::string choose_file(Editor& editor, std::string_view pattern);

}  // namespace glyphora
