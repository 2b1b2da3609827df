/*
 * Decides whether an output file gets a SAUCE record and fills it in. After two early returns
 * settle the first question, the texts come from the input's record, if there is one, and values
 * given in the request replace them. Type and size are set from the target and the request, not
 * copied from the input.
 */
#include "codecs/output_sauce.h"

#include <algorithm>

#include "core/display_memory.h"

namespace glyphora {

namespace {

constexpr int kLargestByte = 0xFF;
constexpr int kLargestWord = 0xFFFF;

// Only presence is tested, so a field given as empty text counts, and value_or below then clears
// the input's text.
bool gives_credits(const SauceRequest& request) {
    return request.title || request.author || request.group || request.date;
}

// Whether the flags byte of `record` means iCE, letter spacing and aspect ratio.
bool has_character_flags(const Sauce& record) {
    return record.data_type == sauce_type::kCharacter ||
           record.data_type == sauce_type::kBinaryText;
}

}  // namespace

std::optional<Sauce> output_sauce(const SauceRequest& request, SauceTarget target) {
    // Text readers, this program's among them, show a record as text: only when asked.
    if (target == SauceTarget::kAscii && !request.asked && !gives_credits(request))
        return std::nullopt;
    // Reasons to write a record unasked. ASCII output takes no iCE flag, so blink cells do not
    // count there.
    const bool only_a_record_says =
        (target != SauceTarget::kAscii && request.ice && request.blink_cells) ||
        request.columns != kColumns || request.ends_like_a_record;
    if (!request.input && !request.asked && !gives_credits(request) && !only_a_record_says)
        return std::nullopt;

    Sauce record;
    int aspect_ratio = 0;
    if (request.input) {
        record.title = request.input->title;
        record.author = request.input->author;
        record.group = request.input->group;
        record.date = request.input->date;
        record.comments = request.input->comments;
        record.font_name = request.input->font_name;
        // For other data types the flags byte is not read and the aspect ratio stays 0.
        if (has_character_flags(*request.input)) aspect_ratio = request.input->aspect_ratio();
    } else {
        record.date = std::string(request.today);
    }
    record.title = request.title.value_or(record.title);
    record.author = request.author.value_or(record.author);
    record.group = request.group.value_or(record.group);
    record.date = request.date.value_or(record.date);
    const bool coloured = target != SauceTarget::kAscii;
    record.flags = sauce_flags(coloured && request.ice, request.letter_spacing, aspect_ratio);

    if (target == SauceTarget::kBinaryText) {
        record.data_type = sauce_type::kBinaryText;
        // The width is stored halved in one byte: 160 columns give 80, an odd column is lost, and
        // the value stops at 255.
        record.file_type = std::min(request.columns / 2, kLargestByte);
    } else {
        record.data_type = sauce_type::kCharacter;
        record.file_type =
            target == SauceTarget::kAnsi ? sauce_type::kAnsiFile : sauce_type::kAsciiFile;
        // Both sizes are held at 65535, so a larger one does not wrap to a small number.
        record.info1 = std::min(request.columns, kLargestWord);
        record.info2 = std::min(request.rows, kLargestWord);
    }
    return record;
}

}  // namespace glyphora
