/*
 * Builds one line of JSON by appending to a single string. A JsonObject writes its opening brace
 * when constructed and its closing brace when destroyed, so the scopes in the code give the
 * nesting. Nested values go through the string that member() returns and must be complete before
 * the outer object's next member starts. SAUCE texts are turned from code page 437 into UTF-8 on
 * the way.
 */
#include "cli/info_json.h"

#include <cstdio>

#include "core/cp437.h"
#include "core/quoted_name.h"

namespace glyphora {

namespace {

constexpr int kAspectRatioShift = 3;

// One JSON object written member by member.
class JsonObject {
  public:
    explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;
    ~JsonObject() { out_ += '}'; }

    // Writes the comma where one is due, the quoted name and the colon, then hands back the output
    // for the caller to append exactly one value. No value, or two, would break the JSON.
    std::string& member(std::string_view name) {
        if (!first_) out_ += ',';
        first_ = false;
        append_string(out_, name);
        out_ += ':';
        return out_;
    }
    void text(std::string_view name, std::string_view utf8) { append_string(member(name), utf8); }
    void number(std::string_view name, long long value) { member(name) += std::to_string(value); }
    void boolean(std::string_view name, bool value) { member(name) += value ? "true" : "false"; }
    void null(std::string_view name) { member(name) += "null"; }
    // Zero is written as null, not as a number; 9 is written as 9.
    void spacing(std::string_view name, int letter_spacing) {
        if (letter_spacing == 0)
            null(name);
        else
            number(name, letter_spacing);
    }

    // Escapes quotes, backslashes and bytes below 0x20. Bytes from 0x80 up pass unchanged, so the
    // text has to be UTF-8 already. It is static because array elements have no member name.
    static void append_string(std::string& out, std::string_view utf8) {
        out += '"';
        for (const char c : utf8) {
            // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a
            // control character.
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (byte < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                out += escape;
            } else {
                out += c;
            }
        }
        out += '"';
    }

  private:
    std::string& out_;
    bool first_ = true;
};

// The ratio is the two bits above the lowest three: flags 0x13 shifted right by 3 give 2,
// "square". The mask drops higher bits, so only 3 is left for the default.
std::string_view aspect_ratio(int flags) {
    switch ((flags >> kAspectRatioShift) & 3) {
        case 0:
            return "none";
        case 1:
            return "legacy";
        case 2:
            return "square";
        default:
            return "invalid";
    }
}

void append_sauce(std::string& out, const Sauce& sauce) {
    JsonObject object(out);
    object.text("title", utf8_of_cp437(sauce.title));
    object.text("author", utf8_of_cp437(sauce.author));
    object.text("group", utf8_of_cp437(sauce.group));
    object.text("date", utf8_of_cp437(sauce.date));
    object.number("file_size", sauce.file_size);
    object.number("data_type", sauce.data_type);
    object.number("file_type", sauce.file_type);
    object.number("tinfo1", sauce.info1);
    object.number("tinfo2", sauce.info2);
    object.number("tinfo3", sauce.info3);
    object.number("tinfo4", sauce.info4);
    object.number("flags", sauce.flags);
    object.boolean("ice", sauce.ice());
    object.spacing("letter_spacing", sauce.letter_spacing());
    object.text("aspect_ratio", aspect_ratio(sauce.flags));
    object.text("font", utf8_of_cp437(sauce.font_name));
    // This is the same string as out, so the array lands inside the object, whose brace follows at
    // the end of the function.
    std::string& comments = object.member("comments");
    comments += '[';
    for (std::size_t i = 0; i < sauce.comments.size(); ++i) {
        if (i > 0) comments += ',';
        JsonObject::append_string(comments, utf8_of_cp437(sauce.comments[i]));
    }
    comments += ']';
}

}  // namespace

std::string info_json(std::string_view file, const FormatInfo& format,
                      const DecodedPicture& picture) {
    std::string out;
    {
        // The inner scope closes the object before the return, which would otherwise copy out
        // without its last brace.
        JsonObject object(out);
        object.text("file", quoted_name(file));
        object.text("format", format.name);
        object.text("description", format.description);
        object.number("width", picture.columns);
        object.number("height", picture.rows);
        object.number("lines_used", picture.lines_used());
        object.boolean("ice", picture.ice);
        object.spacing("letter_spacing", picture.letter_spacing);
        if (picture.line_ends.empty())
            object.null("line_ends");
        else
            object.text("line_ends", picture.line_ends);
        // The name is written while the argument is evaluated, so it stands before the nested
        // object's opening brace.
        if (picture.sauce)
            append_sauce(object.member("sauce"), *picture.sauce);
        else
            object.null("sauce");
        std::string& warnings = object.member("warnings");
        warnings += '[';
        for (std::size_t i = 0; i < picture.warnings.size(); ++i) {
            if (i > 0) warnings += ',';
            JsonObject::append_string(warnings, picture.warnings[i]);
        }
        warnings += ']';
    }
    return out + '\n';
}

}  // namespace glyphora
