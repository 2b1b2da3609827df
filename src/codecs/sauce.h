#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/file_bytes.h"

namespace glyphora {

inline constexpr int kSauceRecordBytes = 128;
inline constexpr int kSauceCommentBytes = 64;
inline constexpr std::uint8_t kEndOfFileByte = 26;

namespace sauce_type {
inline constexpr int kCharacter = 1;
inline constexpr int kBinaryText = 5;
inline constexpr int kXBin = 6;
inline constexpr int kAsciiFile = 0;  // file types of character art
inline constexpr int kAnsiFile = 1;
}  // namespace sauce_type

// The metadata record at the end of a scene file. Texts are code page 437 without their
// padding.
struct Sauce {
    std::string title{};
    std::string author{};
    std::string group{};
    std::string date{};  // CCYYMMDD
    std::uint32_t file_size = 0;
    int data_type = 0;
    int file_type = 0;
    int info1 = 0;  // character art: width; binary text: the width is file_type * 2
    int info2 = 0;  // character art: lines
    int info3 = 0;
    int info4 = 0;
    int flags = 0;  // character and binary text art: iCE, letter spacing, aspect ratio
    std::string font_name{};
    std::vector<std::string> comments{};  // at most 255 lines of 64 characters

    bool ice() const { return (flags & 1) != 0; }
    // 8 or 9 where the flags say, else 0.
    int letter_spacing() const;
    // 1 for the legacy (stretched) aspect ratio, 2 for square pixels, else 0.
    int aspect_ratio() const;
    // The width in columns its type gives, else 0.
    int columns() const;
};

// A file split into its content and its record: the comment block, the record and the end
// byte just before them are not content.
struct SauceSplit {
    std::span<const std::uint8_t> content;
    std::optional<Sauce> sauce;
};

SauceSplit split_sauce(std::span<const std::uint8_t> file);

// The flags byte of character and binary text art: iCE, letter spacing 8 or 9 (else none),
// aspect ratio 1 (legacy) or 2 (square, else none).
int sauce_flags(bool ice, int letter_spacing, int aspect_ratio);

// Appends the end byte, the comment block (when there are comments) and the record to the
// content in `out`. The record's file size is the content's size (its `file_size` is not
// used); texts longer than their fields are cut, shorter ones padded with blanks, the font
// name with zeros.
void append_sauce(FileBytes& out, const Sauce& record);

}  // namespace glyphora
