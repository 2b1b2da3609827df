// The source exports compiled by real compilers, which must give back the picture's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "codecs/source_export.h"
#include "export_pictures.h"
#include "support/scenario.h"

namespace glyphora {
namespace {

using testing::TemporaryDirectory;

// The name goes into the shell line unquoted, so pass only plain fixed words. `command -v` exits
// with zero only when the shell can find the program.
bool have_program(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Binary mode keeps the exported bytes as they are. The stream closes on return, so a compiler
// started next reads the whole text.
void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as an empty string, so missing output shows up as a failed
// comparison and not as an exception.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a fixed command in the directory; its output goes to "log".
bool run_in(const TemporaryDirectory& directory, const std::string& command) {
    // The parentheses make the log collect the output of the whole command chain, while an inner
    // `>sizes` still takes its own program's output. Both names are relative to the directory
    // entered first.
    const std::string line =
        "cd '" + directory.path().string() + "' && ( " + command + " ) >log 2>&1";
    return std::system(line.c_str()) == 0;
}

const SaveRange kRanges[] = {{1, 1}, {1, 25}, {3, 30}};

std::string range_name(SaveRange range) {
    return std::to_string(range.first) + "-" + std::to_string(range.last);
}

TEST(ExportToolchain, CSourceCompilesToThePictureBytes) {
    if (!have_program("gcc")) GTEST_SKIP() << "gcc is not installed";
    const DisplayMemory memory = testing::every_byte_picture();
    for (const SaveRange range : kRanges) {
        // A new directory for each range, so that output of an earlier range cannot satisfy the
        // checks.
        TemporaryDirectory directory;
        write_file(directory.path() / "PIC.C",
                   testing::text_of(c_file_bytes(memory, range, "PIC")));
        // The program dumps the array raw and prints the constants beside `sizeof`, without a line
        // end, so that both outputs can be compared whole.
        write_file(
            directory.path() / "main.c",
            "#include <stdio.h>\n#include \"PIC.C\"\n"
            "int main(void) {\n"
            "    FILE* out = fopen(\"data.bin\", \"wb\");\n"
            "    fwrite(PIC, 1, sizeof PIC, out);\n"
            "    fclose(out);\n"
            "    printf(\"%d %d %d %d\", PIC_WIDTH, PIC_DEPTH, PIC_LENGTH, (int)sizeof PIC);\n"
            "    return 0;\n}\n");
        ASSERT_TRUE(run_in(directory, "gcc -std=c11 -o main main.c && ./main >sizes"))
            << range_name(range) << ": " << read_file(directory.path() / "log");
        EXPECT_EQ(read_file(directory.path() / "data.bin"), testing::range_cells(memory, range));
        // 80 cells of two bytes make 160 bytes a line, so range 1-25 must print "80 25 4000 4000".
        // The last number is the compiler's own size and would reveal an extra or missing element.
        const std::string length = std::to_string(range.line_count() * 160);
        EXPECT_EQ(read_file(directory.path() / "sizes"),
                  "80 " + std::to_string(range.line_count()) + " " + length + " " + length);
    }
}

TEST(ExportToolchain, PascalIncludeCompilesToThePictureBytes) {
    if (!have_program("fpc")) GTEST_SKIP() << "fpc (Free Pascal) is not installed";
    const DisplayMemory memory = testing::every_byte_picture();
    for (const SaveRange range : kRanges) {
        TemporaryDirectory directory;
        write_file(directory.path() / "pic.inc",
                   testing::text_of(pascal_file_bytes(memory, range, "PIC")));
        // Rewrite with a record size of 1 makes BlockWrite count in bytes, so `SizeOf(PIC)` is the
        // right count.
        write_file(directory.path() / "main.pas",
                   "program main;\n{$I pic.inc}\n"
                   "var data: file;\n"
                   "begin\n"
                   "  Assign(data, 'data.bin'); Rewrite(data, 1);\n"
                   "  BlockWrite(data, PIC, SizeOf(PIC)); Close(data);\n"
                   "  Write(PIC_WIDTH, ' ', PIC_DEPTH, ' ', PIC_LENGTH, ' ', SizeOf(PIC));\n"
                   "end.\n");
        ASSERT_TRUE(run_in(directory, "fpc -v0 main.pas && ./main >sizes"))
            << range_name(range) << ": " << read_file(directory.path() / "log");
        EXPECT_EQ(read_file(directory.path() / "data.bin"), testing::range_cells(memory, range));
        const std::string length = std::to_string(range.line_count() * 160);
        EXPECT_EQ(read_file(directory.path() / "sizes"),
                  "80 " + std::to_string(range.line_count()) + " " + length + " " + length);
    }
}

TEST(ExportToolchain, AssemblerIncludeAssemblesToThePictureBytes) {
    if (!have_program("nasm")) GTEST_SKIP() << "nasm is not installed";
    const DisplayMemory memory = testing::every_byte_picture();
    for (const SaveRange range : kRanges) {
        TemporaryDirectory directory;
        write_file(directory.path() / "PIC.INC",
                   testing::text_of(assembler_file_bytes(memory, range, "PIC")));
        // The data, then the EQU length as a 32-bit word.
        write_file(directory.path() / "main.asm", "%include \"PIC.INC\"\ndd PIC_LENGTH\n");
        // The flat binary format has no header, so the first cell is at offset 0 of the output.
        ASSERT_TRUE(run_in(directory, "nasm -f bin -o data.bin main.asm"))
            << range_name(range) << ": " << read_file(directory.path() / "log");
        const std::string data = read_file(directory.path() / "data.bin");
        const std::string cells = testing::range_cells(memory, range);
        // Must stop the test on a mismatch, because the four length bytes are indexed below.
        ASSERT_EQ(data.size(), cells.size() + 4) << range_name(range);
        EXPECT_EQ(data.substr(0, cells.size()), cells);
        // Without the unsigned cast a byte from 128 up would be sign-extended and spoil the
        // combined value.
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(data[at]); };
        const std::size_t at = cells.size();
        // The word is little-endian: a length of 4000 (0x0FA0) is stored as A0 0F 00 00.
        EXPECT_EQ(byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24,
                  cells.size());
    }
}

}  // namespace
}  // namespace glyphora
