#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "codecs/sauce.h"

namespace glyphora {

// The files that carry a SAUCE record after their content.
enum class SauceTarget { kAnsi, kAscii, kBinaryText };

// What the record after a written picture is made from.
struct SauceRequest {
    const Sauce* input = nullptr;  // the input's record, if it had one
    // The user's credits (code page 437), each replacing the input's.
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> group;
    std::optional<std::string> date;  // CCYYMMDD
    bool asked = false;               // a record even where none is needed
    bool ice = false;                 // the blink bit means a bright background
    int letter_spacing = 0;           // 8 or 9, else 0
    int columns = 0;
    int rows = 0;
    bool blink_cells = false;         // some cell has the blink bit set
    bool ends_like_a_record = false;  // the content's end reads as a SAUCE record
    std::string_view today;           // CCYYMMDD, the date of a record the input did not have
};

// The record to append, or none. A record goes after every output of an input that had one
// (ASCII text: only where asked for or a credit is given, since text readers show it as
// text), where one is asked for or a credit is given, and where only a record can say what the
// picture is: bright backgrounds (iCE with cells that use them), a width other than 80, or
// content whose end a reader would take for a record (and cut). It keeps the
// input's title, author, group, date, comments, font and aspect ratio, takes the request's credits,
// iCE flag and letter spacing, and states the target's type and the picture's size. Binary text
// states its width in half columns, so an odd width or one above 510 is not said exactly.
std::optional<Sauce> output_sauce(const SauceRequest& request, SauceTarget target);

}  // namespace glyphora
