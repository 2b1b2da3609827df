#pragma once

#include <optional>
#include <string>

#include "codecs/decoded_picture.h"
#include "core/picture.h"

namespace glyphora {

// The part of a picture the editor holds: its first 150 lines and 80 columns, blank cells
// where the picture has none.
PictureBytes editor_page(const CellGrid& cells);

// Display memory whose picture store holds the editor's page of the picture, for the formats
// that hold only that page.
DisplayMemory editor_page_memory(const CellGrid& cells);

// What the editor's page leaves out of the input, in one line; none when it holds all of it.
std::optional<std::string> page_cut_warning(const DecodedPicture& picture);

}  // namespace glyphora
