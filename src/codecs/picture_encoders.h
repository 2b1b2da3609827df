#pragma once

#include <string_view>

#include "codecs/save_range.h"
#include "core/screen_image_codec.h"

namespace glyphora {

// What every file format's encoder is given.
struct EncodeRequest {
    const DisplayMemory& memory;
    SaveRange range;               // DMP and X-Trakker use its first line only, BANNER neither
    std::string_view typed_name;   // the source exports' identifiers are made from it
    int segment = kColourSegment;  // the screen images' segment word
};

using PictureEncoder = FileBytes (*)(const EncodeRequest&);

// One encoder per saved format, all with the same signature.
FileBytes encode_ansi(const EncodeRequest& request);
FileBytes encode_dmp(const EncodeRequest& request);
FileBytes encode_ascii(const EncodeRequest& request);
FileBytes encode_assembler(const EncodeRequest& request);
FileBytes encode_c(const EncodeRequest& request);
FileBytes encode_banner(const EncodeRequest& request);
FileBytes encode_cnv(const EncodeRequest& request);
FileBytes encode_pascal(const EncodeRequest& request);

}  // namespace glyphora
