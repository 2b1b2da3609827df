/*
 * Writes a range of picture lines as source text that declares the screen bytes as data, for
 * assembler, C or Pascal. Each exporter puts its own header and trailer around append_items, which
 * walks the character and attribute pairs and takes the item forms and separators from a
 * SourceLayout. The text is built in a string and turned into bytes at the end. The name stem goes
 * into the text unchecked, so it should already be an identifier, such as identifier_stem returns.
 */
#include "codecs/source_export.h"

#include <array>

namespace glyphora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kApostrophe = '\'';

// A character written in a language's own form instead of raw between apostrophes.
struct SpecialCharacter {
    int character;
    std::string_view form;
};

// These forms stand without apostrophes, as numbers. An apostrophe is among them because it would
// close its own quotes.
constexpr std::array<SpecialCharacter, 5> kAssemblerSpecials{
    {{0, " 0 "}, {10, " 10 "}, {13, " 13 "}, {26, " 26 "}, {kApostrophe, " 39 "}}};
constexpr std::array<SpecialCharacter, 5> kCSpecials{
    {{0, "'\\0'"}, {10, "'\\n'"}, {13, "'\\r'"}, {kApostrophe, "'\\''"}, {'\\', "'\\\\'"}}};
constexpr std::array<SpecialCharacter, 5> kPascalSpecials{
    {{0, "#0"}, {10, "#10"}, {13, "#13"}, {26, "#26"}, {kApostrophe, "''''"}}};

// The digits of a byte value, without leading zeros.
void append_decimal(std::string& out, int value) {
    if (value >= 100) out += static_cast<char>('0' + value / 100);
    // The tens digit is written from 10 up even when it is 0, so 105 keeps its middle digit.
    if (value >= 10) out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// The table is a template argument, so that each language gets a plain function that fits the
// pointer in SourceLayout.
template <const auto& specials>
void append_character(std::string& out, int character) {
    for (const SpecialCharacter& special : specials) {
        if (special.character == character) {
            out += special.form;
            return;
        }
    }
    out += kApostrophe;
    out += static_cast<char>(character);
    out += kApostrophe;
}

// The rest of an item after its character element.
void append_assembler_attribute(std::string& out, int attribute) {
    out += ", ";  // the console's number form: blank, digits, blank
    append_decimal(out, attribute);
    out += ' ';
}

void append_c_attribute(std::string& out, int attribute) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    out += ",0x";
    // Always two digits: 7 becomes 0x07.
    out += kHexDigits[(attribute >> 4) & 0xF];
    out += kHexDigits[attribute & 0xF];
}

void append_pascal_attribute(std::string& out, int attribute) {
    out += ", #";
    append_decimal(out, attribute);
    out += ' ';
}

// What differs between the languages inside the data. A group is the items on one source line, an
// item being a character with its attribute.
struct SourceLayout {
    int group_size;
    std::string_view group_end;  // separator after the last item of a group
    void (*append_character)(std::string& out, int character);
    void (*append_attribute)(std::string& out, int attribute);
};

// The group end has no comma, since each source line is a DB directive of its own.
constexpr SourceLayout kAssembler{8, "\r\nDB ", append_character<kAssemblerSpecials>,
                                  append_assembler_attribute};
constexpr SourceLayout kC{8, ",\r\n", append_character<kCSpecials>, append_c_attribute};
constexpr SourceLayout kPascal{6, ",\r\n", append_character<kPascalSpecials>,
                               append_pascal_attribute};

// The items of the range; the last one is followed by nothing.
void append_items(std::string& out, const DisplayMemory& memory, SaveRange range,
                  const SourceLayout& layout) {
    // Both halves of an item depend on one byte each: build their 256 texts once.
    std::array<std::string, 256> characters;
    std::array<std::string, 256> attributes;
    for (int value = 0; value < 256; ++value) {
        layout.append_character(characters[value], value);
        layout.append_attribute(attributes[value], value);
    }
    const int start = picture_line_offset(range.first);
    // The start of the line after the range, so the end is exclusive; one line gives 160 bytes, or
    // 80 items.
    const int end = picture_line_offset(range.last + 1);
    const auto bytes = memory.bytes();
    // Only an estimate to save reallocations: an ordinary item takes at most 11 characters with
    // its comma, and the rest is room for group ends.
    out.reserve(out.size() + static_cast<std::size_t>(end - start) / 2 * 12);
    int n = 1;
    for (int offset = start; offset < end; offset += 2, ++n) {
        out += characters[bytes[offset]];
        out += attributes[bytes[offset + 1]];
        // Leaves before a separator is added. A line's 80 items fill whole groups of 8, so
        // assembler output would otherwise end in an empty DB.
        if (offset + 2 == end) break;
        if (n % layout.group_size != 0)
            out += ',';
        else
            out += layout.group_end;
    }
}

FileBytes to_bytes(const std::string& text) {
    return FileBytes(text.begin(), text.end());
}

std::string line(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    std::string text(a);
    text += b;
    text += c;
    text += kLineEnd;
    return text;
}

bool is_identifier_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Keeps what follows the last slash, backslash or colon and replaces other characters with
// underscores, the dot included: C:\art\2logo.ans gives _2logo_ans.
std::string identifier_stem(std::string_view typed_name) {
    const std::size_t separator = typed_name.find_last_of("/\\:");
    if (separator != std::string_view::npos) typed_name.remove_prefix(separator + 1);
    std::string stem;
    // An identifier cannot start with a digit or be empty, so an empty name becomes a single
    // underscore.
    if (typed_name.empty() || (typed_name.front() >= '0' && typed_name.front() <= '9')) stem += '_';
    for (char c : typed_name) stem += is_identifier_character(c) ? c : '_';
    return stem;
}

FileBytes assembler_file_bytes(const DisplayMemory& memory, SaveRange range,
                               std::string_view stem) {
    std::string out(stem);
    out += " DB ";
    append_items(out, memory, range, kAssembler);
    out += kLineEnd;
    out += kLineEnd;
    // The assembler works out the length itself, as the current position less the label. This has
    // to follow the data directly, or later bytes would count too.
    out += line(stem, "_LENGTH EQU $-", stem);
    return to_bytes(out);
}

FileBytes c_file_bytes(const DisplayMemory& memory, SaveRange range, std::string_view stem) {
    const std::string depth = std::to_string(range.line_count());
    // Counts bytes, not cells: 25 lines give 4000.
    const std::string length = std::to_string(range.line_count() * kLineBytes);
    std::string out = line("/* GLYPHORA Pro C-SCREEN iMAGE. */");
    out += line("#define ", stem, "_WIDTH 80");
    out += line("#define ", stem, "_DEPTH " + depth);
    out += line("#define ", stem, "_LENGTH " + length);
    out += line("unsigned char ", stem, " [] = {");
    append_items(out, memory, range, kC);
    out += line("};");
    out += kLineEnd;
    out += kLineEnd;
    return to_bytes(out);
}

FileBytes pascal_file_bytes(const DisplayMemory& memory, SaveRange range, std::string_view stem) {
    const std::string depth = std::to_string(range.line_count());
    const std::string length = std::to_string(range.line_count() * kLineBytes);
    std::string out = line("{GLYPHORA Pro PASCAL-SCREEN iMAGE.}");
    out += line("const");
    out += line("  ", stem, "_WIDTH=80;");
    out += line("  ", stem, "_DEPTH=" + depth + ";");
    out += line("  ", stem, "_LENGTH=" + length + ";");
    // The array bounds are written out, so the length has to match the number of elements that
    // append_items writes, two for each cell.
    out += line("  ", stem, " : array [1.." + length + "] of Char = (");
    append_items(out, memory, range, kPascal);
    out += line(");");
    out += kLineEnd;
    out += kLineEnd;
    return to_bytes(out);
}

}  // namespace glyphora
