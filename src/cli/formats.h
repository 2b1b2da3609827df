#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "codecs/decoded_picture.h"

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

// What the command line knows of a format: its name for --from/--to, its file name
// extensions, how it is read (none for the write-only ones) and its description.
struct FormatInfo {
    PictureFormat format;
    std::string_view name;
    std::string_view extensions;  // blank-separated
    PictureReader reader;
    bool writable;
    Holds holds;
    std::string_view description;
};

std::span<const FormatInfo> all_formats();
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
