#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "codecs/decoded_picture.h"
#include "codecs/picture_encoders.h"

namespace glyphora {

enum class PictureFormat {
    kAnsi,
    kBinaryText,
    kBanner,
    kDmp,
    kAscii,
    kText,
    kXBin,
    kC,
    kPascal,
    kAssembler,
    kCnv,
    kPng,
    kTerminal,
    kHtml,
};

using PictureReader = DecodedPicture (*)(std::span<const std::uint8_t>, const PictureLimits&);

// What a format's files hold: a picture of any size, or the editor's page of 80 x 150.
enum class Holds { kAnySize, kEditorPage };

// One row of the format table: the name for --from and --to, the file name extensions, the
// reader (none for the formats only written), the save dialog's encoder of the editor's
// page (none for the formats it does not save), whether it is written, what its files hold
// and the description info gives.
struct FormatInfo {
    PictureFormat format;
    std::string_view name;
    std::string_view extensions;  // lower case, blank-separated, the name's own first
    PictureReader reader;
    PictureEncoder page_encoder;
    bool writable;
    Holds holds;
    std::string_view description;
};

// Every format, in the order of PictureFormat.
std::span<const FormatInfo> format_table();
const FormatInfo& info_of(PictureFormat format);

inline bool holds_page_only(PictureFormat format) {
    return info_of(format).holds == Holds::kEditorPage;
}

// The format named `name` (as --from or --to give it), letter case ignored.
std::optional<PictureFormat> format_named(std::string_view name);

// The format of a file name's extension, letter case ignored; none for an unknown or
// ambiguous one (".INC").
std::optional<PictureFormat> format_of_file(std::string_view file_name);

// Whether the file name ends in ".INC" (either language's include), letter case ignored.
bool is_include_file(std::string_view file_name);

}  // namespace glyphora
