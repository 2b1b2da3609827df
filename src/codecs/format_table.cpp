/*
 * Keeps one constant table of picture formats and answers lookups by enum value, by name and by
 * file name extension. Lookup by enum value indexes the table directly, so its row order must
 * match PictureFormat. Names and extensions are lowered before they are compared with the
 * lower-case table text, and the first matching row wins.
 */
#include "codecs/format_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>

#include "codecs/ansi_reader.h"
#include "codecs/binary_text.h"
#include "codecs/scene_text.h"
#include "codecs/screen_image_readers.h"
#include "codecs/xbin_reader.h"

namespace glyphora {

namespace {

// `writable` can be true while both function pointers are null, as for PNG, so a caller must test
// the pointer itself before calling through it.
constexpr std::array<FormatInfo, 14> kFormats{{
    {PictureFormat::kAnsi, "ans", "ans", read_ansi, encode_ansi, true, Holds::kAnySize,
     "ANSI art (SAUCE and iCE read)"},
    {PictureFormat::kBinaryText, "bin", "bin", read_binary_text, nullptr, true, Holds::kAnySize,
     "binary text, 160 bytes a line"},
    {PictureFormat::kBanner, "ban", "ban", read_screen_image_file, encode_banner, true,
     Holds::kEditorPage, "BANNER image, all 150 lines"},
    {PictureFormat::kDmp, "dmp", "dmp", read_screen_image_file, encode_dmp, true,
     Holds::kEditorPage, "DMP image, one 25-line screen"},
    {PictureFormat::kAscii, "asc", "asc nfo diz", read_scene_text, encode_ascii, true,
     Holds::kEditorPage, "text in code page 437"},
    {PictureFormat::kText, "txt", "txt", read_text_file, nullptr, true, Holds::kAnySize,
     "text, UTF-8 or code page 437"},
    {PictureFormat::kXBin, "xb", "xb xbin", read_xbin, nullptr, false, Holds::kAnySize,
     "XBin, read only"},
    {PictureFormat::kC, "c", "c", nullptr, encode_c, true, Holds::kEditorPage, "C source"},
    {PictureFormat::kPascal, "pas", "pas", nullptr, encode_pascal, true, Holds::kEditorPage,
     "Pascal include"},
    {PictureFormat::kAssembler, "asm", "asm", nullptr, encode_assembler, true, Holds::kEditorPage,
     "assembler include"},
    {PictureFormat::kCnv, "cnv", "cnv", nullptr, encode_cnv, true, Holds::kEditorPage,
     "X-Trakker picture, 28 lines"},
    {PictureFormat::kPng, "png", "png", nullptr, nullptr, true, Holds::kAnySize,
     "PNG image in the font and colours of libansilove"},
    {PictureFormat::kTerminal, "utf8", "utf8", nullptr, nullptr, true, Holds::kAnySize,
     "ANSI for UTF-8 terminals, as show prints it"},
    {PictureFormat::kHtml, "html", "html htm", nullptr, nullptr, true, Holds::kAnySize,
     "HTML page, the picture in one <pre>"},
}};

// Swapping two rows stops the build. So does raising the array size without adding the row: the
// missing row is zero, which reads as kAnsi and not as its position.
constexpr bool in_enum_order() {
    for (std::size_t i = 0; i < kFormats.size(); ++i)
        if (static_cast<std::size_t>(kFormats[i].format) != i) return false;
    return true;
}
static_assert(in_enum_order(), "info_of looks formats up by their number");

std::string lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for most negative values, and bytes above 0x7F are negative where char
    // is signed, hence the unsigned parameter.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Compares whole words, so "xb" does not match merely as the start of "xbin". For "diz" in "asc
// nfo diz", two words are removed from the front before the third matches.
bool lists(std::string_view extensions, std::string_view extension) {
    while (!extensions.empty()) {
        const auto blank = extensions.find(' ');
        if (extensions.substr(0, blank) == extension) return true;
        if (blank == std::string_view::npos) break;
        extensions.remove_prefix(blank + 1);
    }
    return false;
}

// The size test also turns a bare "." from a name ending in a dot into no extension. A name such
// as ".ans" has none either, as std::filesystem takes a leading dot as part of the stem.
std::string extension_of(std::string_view file_name) {
    const std::string extension = std::filesystem::path(file_name).extension().string();
    return extension.size() < 2 ? std::string{} : lower(std::string_view(extension).substr(1));
}

}  // namespace

std::span<const FormatInfo> format_table() {
    return kFormats;
}

// Does no range check: the value must be one of the enumerators.
const FormatInfo& info_of(PictureFormat format) {
    return kFormats[static_cast<std::size_t>(format)];
}

std::optional<PictureFormat> format_named(std::string_view name) {
    const std::string wanted = lower(name);
    for (const FormatInfo& info : kFormats)
        if (info.name == wanted) return info.format;
    return std::nullopt;
}

// No table row lists "inc", so format_of_file finds nothing for such a name and this separate test
// is needed.
bool is_include_file(std::string_view file_name) {
    return extension_of(file_name) == "inc";
}

std::optional<PictureFormat> format_of_file(std::string_view file_name) {
    const std::string wanted = extension_of(file_name);
    if (wanted.empty()) return std::nullopt;
    for (const FormatInfo& info : kFormats)
        if (lists(info.extensions, wanted)) return info.format;
    return std::nullopt;
}

}  // namespace glyphora
