/*
 * Compares the assembler, C and Pascal source text exported from display memory with expected text
 * built line by line. Comparisons of whole files for a one-screen picture pin the headers, the
 * grouping and the tail, and a one-line range checks how the last group closes. Over a set of
 * ranges the data is cut back into items, so that their number and form can be checked without
 * spelling out the file. Tables of cases cover awkward characters and the names derived from typed
 * paths.
 */
#include "codecs/source_export.h"

#include <gtest/gtest.h>

#include <vector>

#include "export_pictures.h"

namespace glyphora {
namespace {

using testing::text_of;

// The separator goes in front of each item but the first, so nothing trails the last one and a
// count of 0 gives an empty string.
std::string repeat_joined(const std::string& item, int count, const std::string& separator) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i == 0 ? "" : separator) + item;
    return text;
}

// The last line gets its CR LF too, so an empty string in the list stands for a bare CR LF in the
// expected file.
std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TEST(SourceExport, AssemblerWorkedExample) {
    const DisplayMemory memory = testing::hi_picture();
    std::vector<std::string> lines{"PIC DB 'H', 31 ,'i', 31 ," + repeat_joined("' ', 7 ", 6, ",")};
    for (int line = 2; line <= 250; ++line)
        lines.push_back("DB " + repeat_joined("' ', 7 ", 8, ","));
    lines.push_back("");
    lines.push_back("PIC_LENGTH EQU $-PIC");
    EXPECT_EQ(text_of(assembler_file_bytes(memory, {1, 25}, "PIC")), crlf_lines(lines));
}

TEST(SourceExport, CWorkedExample) {
    const DisplayMemory memory = testing::hi_picture();
    std::vector<std::string> lines{"/* GLYPHORA Pro C-SCREEN iMAGE. */",
                                   "#define PIC_WIDTH 80",
                                   "#define PIC_DEPTH 25",
                                   "#define PIC_LENGTH 4000",
                                   "unsigned char PIC [] = {",
                                   "'H',0x1F,'i',0x1F," + repeat_joined("' ',0x07", 6, ",") + ","};
    for (int line = 7; line <= 254; ++line)
        lines.push_back(repeat_joined("' ',0x07", 8, ",") + ",");
    lines.push_back(repeat_joined("' ',0x07", 8, ",") + "};");
    lines.push_back("");
    lines.push_back("");
    EXPECT_EQ(text_of(c_file_bytes(memory, {1, 25}, "PIC")), crlf_lines(lines));
}

TEST(SourceExport, PascalWorkedExampleWithTheCompilableNumberForm) {
    const DisplayMemory memory = testing::hi_picture();
    std::vector<std::string> lines{
        "{GLYPHORA Pro PASCAL-SCREEN iMAGE.}",
        "const",
        "  PIC_WIDTH=80;",
        "  PIC_DEPTH=25;",
        "  PIC_LENGTH=4000;",
        "  PIC : array [1..4000] of Char = (",
        "'H', #31 ,'i', #31 ," + repeat_joined("' ', #7 ", 4, ",") + ","};
    // Pascal puts six cells on a line: the data line above and these 332 hold 333 x 6 = 1998 of
    // the 2000 cells, and the short line after the loop takes the last 2.
    for (int line = 8; line <= 339; ++line)
        lines.push_back(repeat_joined("' ', #7 ", 6, ",") + ",");
    lines.push_back("' ', #7 ,' ', #7 );");
    lines.push_back("");
    lines.push_back("");
    EXPECT_EQ(text_of(pascal_file_bytes(memory, {1, 25}, "PIC")), crlf_lines(lines));
}

TEST(SourceExport, EndsOfRangesOtherThanOneScreen) {
    const DisplayMemory memory = testing::hi_picture();
    const std::string blank_asm = "' ', 7 ";
    // One line: 80 items end a full group, with no empty "DB " line after them.
    EXPECT_EQ(text_of(assembler_file_bytes(memory, {2, 2}, "PIC")),
              "PIC DB " + repeat_joined(repeat_joined(blank_asm, 8, ","), 10, "\r\nDB ") +
                  "\r\n\r\nPIC_LENGTH EQU $-PIC\r\n");
    const std::string c_file = text_of(c_file_bytes(memory, {2, 2}, "PIC"));
    EXPECT_NE(c_file.find("#define PIC_DEPTH 1\r\n#define PIC_LENGTH 160\r\n"), std::string::npos);
    EXPECT_TRUE(c_file.ends_with(",\r\n" + repeat_joined("' ',0x07", 8, ",") + "};\r\n\r\n\r\n"));
    const std::string pascal = text_of(pascal_file_bytes(memory, {2, 2}, "PIC"));
    EXPECT_NE(pascal.find("  PIC_DEPTH=1;\r\n  PIC_LENGTH=160;\r\n  PIC : array [1..160] of"),
              std::string::npos);
    EXPECT_TRUE(pascal.ends_with(",\r\n' ', #7 ,' ', #7 );\r\n\r\n\r\n"));  // 80 = 13 x 6 + 2
}

// The items of the data, cut at the separators: two comma-separated elements each (character
// elements never hold a comma in this picture). A stray separator at either end or a missing
// one between two items leaves an item that is no character and number.
std::vector<std::string> items_of(const std::string& data, std::string_view group_end) {
    std::vector<std::string> elements{""};
    for (std::size_t at = 0; at < data.size();) {
        // The group end is tested before the single comma because in C and Pascal it begins with
        // one; the other way round, the CR LF would stick to the next element.
        if (data.compare(at, group_end.size(), group_end) == 0) {
            elements.emplace_back();
            at += group_end.size();
        } else if (data[at] == ',') {
            elements.emplace_back();
            ++at;
        } else {
            elements.back() += data[at++];
        }
    }
    std::vector<std::string> items;
    // An odd number of elements leaves the last one alone as an item, which then fails the
    // comparison in the test.
    for (std::size_t k = 0; k < elements.size(); k += 2)
        items.push_back(elements[k] + (k + 1 < elements.size() ? "," + elements[k + 1] : ""));
    return items;
}

TEST(SourceExport, EveryRangeHasOneItemPerCellAndNoStraySeparator) {
    DisplayMemory memory;
    memory.blank_fill();
    // Picture line n lies in row 49 + n of display memory, counted from 0: 49 + 25 = 74.
    memory.put_cell(79, 74, 'E', 0x0F);  // line 25, x 79 is an item like any other
    const SaveRange ranges[] = {{1, 1}, {1, 25}, {1, 30}, {150, 150}, {1, 150}};
    for (const SaveRange range : ranges) {
        const auto cells = static_cast<std::size_t>(range.line_count() * kColumns);
        const std::string depth = std::to_string(range.line_count());
        const std::string length = std::to_string(range.line_count() * 160);

        const std::string asm_file = text_of(assembler_file_bytes(memory, range, "P"));
        const std::string asm_data = asm_file.substr(5, asm_file.find("\r\n\r\n") - 5);
        const auto asm_items = items_of(asm_data, "\r\nDB ");
        EXPECT_EQ(asm_items.size(), cells) << range.first << "-" << range.last;
        for (const std::string& item : asm_items)
            EXPECT_TRUE(item == "' ', 15 " || item == "'E', 15 ") << item;

        const std::string c_file = text_of(c_file_bytes(memory, range, "P"));
        EXPECT_NE(c_file.find("P_DEPTH " + depth + "\r\n#define P_LENGTH " + length + "\r\n"),
                  std::string::npos);
        const std::size_t c_start = c_file.find("{\r\n") + 3;
        const auto c_items = items_of(c_file.substr(c_start, c_file.find("};") - c_start), ",\r\n");
        EXPECT_EQ(c_items.size(), cells);
        for (const std::string& item : c_items)
            EXPECT_TRUE(item == "' ',0x0F" || item == "'E',0x0F") << item;

        const std::string pascal = text_of(pascal_file_bytes(memory, range, "P"));
        EXPECT_NE(pascal.find("P_LENGTH=" + length + ";\r\n  P : array [1.." + length + "]"),
                  std::string::npos);
        const std::size_t p_start = pascal.find("(\r\n") + 3;
        const auto p_items = items_of(pascal.substr(p_start, pascal.find(");") - p_start), ",\r\n");
        EXPECT_EQ(p_items.size(), cells);
        for (const std::string& item : p_items)
            EXPECT_TRUE(item == "' ', #15 " || item == "'E', #15 ") << item;
    }
}

// Each case exports one line with the character in its first cell and compares that item alone. An
// apostrophe, for example, becomes the number 39 in assembler, a backslash escape in C and a
// doubled apostrophe in Pascal, while a backslash needs an escape only in C. Codes 27 and 255 stay
// raw bytes in all three.
TEST(SourceExport, CharactersThatCannotStandBetweenApostrophes) {
    const struct {
        int character;
        const char* assembler;
        const char* c;
        const char* pascal;
    } cases[] = {
        {39, " 39 , 7 ", "'\\'',0x07", "'''', #7 "},
        {92, "'\\', 7 ", "'\\\\',0x07", "'\\', #7 "},
        {0, " 0 , 7 ", "'\\0',0x07", "#0, #7 "},
        {10, " 10 , 7 ", "'\\n',0x07", "#10, #7 "},
        {13, " 13 , 7 ", "'\\r',0x07", "#13, #7 "},
        {26, " 26 , 7 ", "'\x1a',0x07", "#26, #7 "},
        {27, "'\x1b', 7 ", "'\x1b',0x07", "'\x1b', #7 "},
        {255, "'\xff', 7 ", "'\xff',0x07", "'\xff', #7 "},
    };
    for (const auto& c : cases) {
        DisplayMemory memory;
        memory.blank_fill();
        memory.put_cell(0, 50, c.character, 0x07);
        const std::string assembler = text_of(assembler_file_bytes(memory, {1, 1}, "S"));
        EXPECT_EQ(assembler.substr(0, assembler.find(",' '")), std::string("S DB ") + c.assembler);
        const std::string c_file = text_of(c_file_bytes(memory, {1, 1}, "S"));
        const std::size_t c_start = c_file.find("{\r\n") + 3;
        // The attribute starts with a digit, so a comma followed by an apostrophe is first met
        // where the next item, a quoted blank, begins.
        EXPECT_EQ(c_file.substr(c_start, c_file.find(",'", c_start + 1) - c_start), c.c);
        const std::string pascal = text_of(pascal_file_bytes(memory, {1, 1}, "S"));
        const std::size_t p_start = pascal.find("(\r\n") + 3;
        EXPECT_EQ(pascal.substr(p_start, pascal.find(",'", p_start + 1) - p_start), c.pascal);
    }
}

// The stem is what follows the last backslash, slash or colon, with characters an identifier
// cannot hold turned into underscores. A leading digit is kept behind an added underscore: "A:9"
// loses "A:" and becomes "_9".
TEST(SourceExport, IdentifierStem) {
    const struct {
        const char* typed;
        const char* stem;
    } cases[] = {{"PIC", "PIC"},           {"pic_2", "pic_2"}, {"C:\\ART\\LOGO", "LOGO"},
                 {"art/my-pic", "my_pic"}, {"1ST", "_1ST"},    {"A:9", "_9"},
                 {"x y", "x_y"},           {"\x84Z", "_Z"}};
    for (const auto& c : cases) EXPECT_EQ(identifier_stem(c.typed), c.stem) << c.typed;
}

}  // namespace
}  // namespace glyphora
