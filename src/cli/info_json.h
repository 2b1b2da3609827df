#pragma once

#include <string>
#include <string_view>

#include "codecs/decoded_picture.h"
#include "codecs/format_table.h"

namespace glyphora {

// What `info --json` says of one file, as one line of JSON: the file (quoted as it is printed),
// format, size, lines used, iCE as the file means it, letter spacing, line ends, every SAUCE
// field with the flags taken apart, and the warnings. Texts of the file are UTF-8.
std::string info_json(std::string_view file, const FormatInfo& format,
                      const DecodedPicture& picture);

}  // namespace glyphora
