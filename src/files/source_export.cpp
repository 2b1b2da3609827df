/*
 * Turns a range of display lines into a data declaration in assembler, C or Pascal source and
 * saves it. The three export functions hand their prompt, extension and builder to export_source,
 * which asks for range and name and writes the bytes the builder returns. The builders share
 * append_items, which walks the character and attribute pairs in display memory, and differ in the
 * SourceLayout they pass: group size, separator and item writer. The text is built in one string
 * with CR LF line ends.
 */
#include "files/source_export.h"

#include <array>
#include <cstdio>

#include "core/console.h"
#include "editor/editor.h"
#include "files/save_dialog.h"

namespace glyphora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kApostrophe = '\'';

// A character written in a language's own form instead of raw between apostrophes.
struct SpecialCharacter {
    int character;
    // Complete with its own quotes or spaces, since append_character adds nothing around it.
    std::string_view form;
};

// Raw bytes 10 and 13 would break the source line and a raw apostrophe would end the literal
// early, so these go out as numbers.
constexpr std::array<SpecialCharacter, 5> kAssemblerSpecials{
    {{0, " 0 "}, {10, " 10 "}, {13, " 13 "}, {26, " 26 "}, {kApostrophe, " 39 "}}};
// The backslash is listed here alone, because C would read it as the start of an escape.
constexpr std::array<SpecialCharacter, 5> kCSpecials{
    {{0, "'\\0'"}, {10, "'\\n'"}, {13, "'\\r'"}, {kApostrophe, "'\\''"}, {'\\', "'\\\\'"}}};
constexpr std::array<SpecialCharacter, 5> kPascalSpecials{
    {{0, "#0"}, {10, "#10"}, {13, "#13"}, {26, "#26"}, {kApostrophe, "''''"}}};

// The first matching entry wins; a character without one goes out raw between apostrophes. With
// the C table 65 gives 'A' and 10 gives '\n'.
template <std::size_t N>
void append_character(std::string& out, int character,
                      const std::array<SpecialCharacter, N>& specials) {
    for (const SpecialCharacter& special : specials) {
        if (special.character == character) {
            out += special.form;
            return;
        }
    }
    out += kApostrophe;
    // One byte per character, so codes above 127 keep their value and are not converted to UTF-8.
    out += static_cast<char>(character);
    out += kApostrophe;
}

void append_assembler_item(std::string& out, int character, int attribute) {
    append_character(out, character, kAssemblerSpecials);
    out += ',';
    out += number_text(attribute);
}

void append_c_item(std::string& out, int character, int attribute) {
    append_character(out, character, kCSpecials);
    std::array<char, 8> hex{};
    // Attribute 7 gives ",0x07". The mask keeps it to two hex digits, so five characters and the
    // terminating zero fit the eight bytes.
    std::snprintf(hex.data(), hex.size(), ",0x%02X", attribute & 0xFF);
    out += hex.data();
}

void append_pascal_item(std::string& out, int character, int attribute) {
    append_character(out, character, kPascalSpecials);
    out += ", #";
    out += std::to_string(attribute);
    out += ' ';
}

struct SourceLayout {
    int group_size;
    std::string_view group_end;  // separator after the last item of a group
    void (*append_item)(std::string& out, int character, int attribute);
};

// Each assembler group needs a DB of its own, so its separator has no comma; C and Pascal lists
// run on across lines and keep theirs.
constexpr SourceLayout kAssembler{8, "\r\nDB ", append_assembler_item};
constexpr SourceLayout kC{8, ",\r\n", append_c_item};
constexpr SourceLayout kPascal{6, ",\r\n", append_pascal_item};

// The items of the range; the last one is followed by nothing.
void append_items(std::string& out, const DisplayMemory& memory, SaveRange range,
                  const SourceLayout& layout) {
    // Whole lines are taken: from column 0 of the first line up to, but not including, column 0 of
    // the line after the last.
    const int start = DisplayMemory::offset_of(0, display_line_of(range.first));
    const int end = DisplayMemory::offset_of(0, display_line_of(range.last) + 1);
    int n = 1;
    for (int offset = start; offset < end; offset += 2, ++n) {
        layout.append_item(out, memory.byte(offset), memory.byte(offset + 1));
        // Leaving before the separator keeps a comma or an empty DB from following the last item.
        if (offset + 2 == end) break;
        // n counts pairs from 1, so with groups of 8 the line breaks after pairs 8, 16 and so on.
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

// The common frame: range, name, bytes, common end.
void export_source(Editor& editor, std::string_view prompt, std::string_view extension,
                   FileBytes (*build)(const DisplayMemory&, SaveRange, std::string_view)) {
    // The range is settled before the name is asked for, and read back from the editor when the
    // bytes are built. Without a name nothing is built or written.
    ask_save_range(editor);
    const auto name = ask_file_name(editor, prompt, extension);
    if (!name) return;
    write_saved_file(editor, *name,
                     build(editor.machine.memory, current_save_range(editor),
                           identifier_stem(name->typed_name)));
}

}  // namespace

// Makes a name the three languages accept as an identifier: the path is cut off, other characters
// become underscores, and a leading digit or an empty name gets an underscore in front.
// "pics/2-cats" gives "_2_cats", and "pics/" gives "_".
std::string identifier_stem(std::string_view typed_name) {
    const std::size_t separator = typed_name.find_last_of("/\\:");
    if (separator != std::string_view::npos) typed_name.remove_prefix(separator + 1);
    std::string stem;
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
    // The assembler works out the length itself: $ is the current position, so this line has to
    // follow the data directly.
    out += line(stem, "_LENGTH EQU $-", stem);
    return to_bytes(out);
}

FileBytes c_file_bytes(const DisplayMemory& memory, SaveRange range, std::string_view stem) {
    const std::string depth = std::to_string(range.line_count());
    // Counts bytes, not cells: each cell puts a character and an attribute into the array.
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
    // Pascal fixes the array's size here, so the length must equal the number of elements
    // append_items writes.
    out += line("  ", stem, " : array [1.." + length + "] of Char = (");
    append_items(out, memory, range, kPascal);
    out += line(");");
    out += kLineEnd;
    out += kLineEnd;
    return to_bytes(out);
}

void export_asm(Editor& editor) {
    export_source(editor, "NAME OF PIC (.INC) ", ".INC", assembler_file_bytes);
}

void export_c(Editor& editor) {
    export_source(editor, "NAME OF PIC (.C) ", ".C", c_file_bytes);
}

void export_pascal(Editor& editor) {
    export_source(editor, "NAME OF PIC (.INC) ", ".INC", pascal_file_bytes);
}

}  // namespace glyphora
