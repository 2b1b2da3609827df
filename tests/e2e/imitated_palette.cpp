/*
 * Plays the terminal's side of the palette commands OSC 4 and OSC 104. command splits the text
 * into fields, cuts them to the imitated terminal's limit and passes them on to set or query
 * colours, or to reset them. The manners decide what is obeyed, and colours_ holds the result
 * between commands.
 */
#include "e2e/imitated_palette.h"

#include <cstdio>
#include <optional>

namespace glyphora::e2e {

namespace {

std::vector<std::string_view> fields_of(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(';', start);
        // Empty fields are kept, and empty text gives one empty field, so command can always look
        // at fields[0].
        fields.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

std::optional<int> number_of(std::string_view text) {
    // Three digits at most, so the sum cannot overflow.
    if (text.empty() || text.size() > 3) return std::nullopt;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

// "rgb:RR/GG/BB" or "rgb:RRRR/GGGG/BBBB".
std::optional<testing::Rgb> colour_of(std::string_view colour_text) {
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    const std::string text(colour_text);
    int length = 0;
    // %n gives the number of characters read; comparing it with the size refuses trailing text.
    if (std::sscanf(text.c_str(), "rgb:%4x/%4x/%4x%n", &red, &green, &blue, &length) != 3 ||
        static_cast<std::size_t>(length) != text.size())
        return std::nullopt;
    const auto rgb = [](unsigned r, unsigned g, unsigned b) {
        return testing::Rgb{static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)};
    };
    // 18 characters mean four digits per colour, of which the high byte is kept: cdcd becomes cd.
    // 12 characters mean two digits.
    if (text.size() == 4 + 3 * 5 - 1) return rgb(red >> 8, green >> 8, blue >> 8);
    if (text.size() == 4 + 3 * 3 - 1) return rgb(red, green, blue);
    return std::nullopt;
}

}  // namespace

void ImitatedPalette::command(std::string_view text, std::string& answers) {
    std::vector<std::string_view> fields = fields_of(text);
    if (manners_.most_fields != 0 && fields.size() > manners_.most_fields)
        fields.resize(manners_.most_fields);
    if (fields[0] == "4") set_or_answer(fields, answers);
    if (fields[0] == "104") reset(fields);
}

void ImitatedPalette::set_or_answer(const std::vector<std::string_view>& fields,
                                    std::string& answers) {
    // The command number plus whole pairs is an odd count. With a limit of 16, eight pairs make 17
    // fields, are cut to 16 and change nothing; seven pairs make 15 and pass.
    if (fields.size() % 2 != 1) return;
    for (std::size_t pair = 1; pair + 1 < fields.size(); pair += 2) {
        const auto index = number_of(fields[pair]);
        if (!index || *index >= 16) continue;
        testing::Rgb& colour = colours_[static_cast<std::size_t>(*index)];
        if (fields[pair + 1] == "?") {
            if (!manners_.answers) continue;
            char answer[64];
            // Each byte is doubled to make four digits, so 0xCD is answered as cdcd.
            std::snprintf(answer, sizeof answer, "\x1b]4;%d;rgb:%02x%02x/%02x%02x/%02x%02x", *index,
                          colour.red, colour.red, colour.green, colour.green, colour.blue,
                          colour.blue);
            answers += answer;
            answers += manners_.answer_end;
        } else if (const auto set = colour_of(fields[pair + 1]); set && manners_.takes_sets) {
            colour = *set;
        }
    }
}

void ImitatedPalette::reset(const std::vector<std::string_view>& fields) {
    if (fields.size() == 1) {
        if (manners_.takes_bare_reset) colours_ = kOwnColours;
        return;
    }
    if (!manners_.takes_named_reset) return;
    for (std::size_t field = 1; field < fields.size(); ++field) {
        const auto index = number_of(fields[field]);
        if (index && *index < 16)
            colours_[static_cast<std::size_t>(*index)] =
                kOwnColours[static_cast<std::size_t>(*index)];
    }
}

}  // namespace glyphora::e2e
