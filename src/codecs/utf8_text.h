#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_picture.h"

namespace glyphora {

// UTF-8 text (".TXT"), CR LF, LF or CR line ends, each character mapped to its code page 437
// byte in attribute 15; a tab goes on to the next multiple of 8 columns. Characters without
// a byte (and malformed sequences) become "?", with one warning. The picture is as wide as
// the longest line, at least 80 columns.
DecodedPicture read_utf8_text(std::span<const std::uint8_t> file, const PictureLimits& limits = {});

// Each row as UTF-8 text without its trailing blanks, and LF.
FileBytes utf8_text_bytes(const CellGrid& cells);

}  // namespace glyphora
