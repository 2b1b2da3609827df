#pragma once

#include <string>
#include <string_view>

#include "codecs/save_range.h"

namespace glyphora {

// The stem inside identifiers: the last component of the typed name, with every character
// other than a letter, digit or "_" turned into "_", and "_" put before a leading digit.
std::string identifier_stem(std::string_view typed_name);

// Source text declaring the cells of the range as data, one item (character, attribute)
// per cell. `stem` is used as given.
FileBytes assembler_file_bytes(const DisplayMemory& memory, SaveRange range, std::string_view stem);
FileBytes c_file_bytes(const DisplayMemory& memory, SaveRange range, std::string_view stem);
FileBytes pascal_file_bytes(const DisplayMemory& memory, SaveRange range, std::string_view stem);

}  // namespace glyphora
