#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "codecs/decoded_picture.h"
#include "codecs/format_table.h"

namespace glyphora {

// A format that is not known or not readable: bad usage, not a bad file.
struct UnknownFormat : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A picture read, and the format it was read in.
struct PictureInput {
    PictureFormat format;
    DecodedPicture picture;
};

// Reads and decodes a picture file, in `from` or the format its extension names. Fails with
// FileError (missing, unreadable or broken file) or UnknownFormat.
DecodedPicture read_picture_file(const std::string& path, std::optional<PictureFormat> from);

// As read_picture_file, but - is standard input, in `from` or the format its bytes tell.
PictureInput read_picture_input(const std::string& path, std::optional<PictureFormat> from);

}  // namespace glyphora
