#pragma once

#include <cstdint>
#include <span>

#include "codecs/decoded_picture.h"

namespace glyphora {

// Text as the scene writes it (.ASC, .NFO, .DIZ, code page 437 .TXT): code page 437 bytes in
// light grey on black; CR LF, LF or CR end a line; a tab goes on to the next multiple of 8;
// SUB ends the text. The SAUCE record is read: its width (the picture is at least as wide),
// iCE and letter spacing. A text with escape sequences (ESC [) is ANSI art and read as such.
DecodedPicture read_scene_text(std::span<const std::uint8_t> file,
                               const PictureLimits& limits = {});

// A .TXT file: UTF-8 text when it is valid UTF-8 with characters beyond ASCII (or a byte order
// mark), else text as the scene writes it.
DecodedPicture read_text_file(std::span<const std::uint8_t> file, const PictureLimits& limits = {});

}  // namespace glyphora
