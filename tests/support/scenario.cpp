#include "support/scenario.h"

#include <fstream>

#include "core/failure.h"
#include "editor/program.h"

namespace glyphora::testing {

Scenario::Scenario() : machine(host, FileSystem(directory.path())), editor(machine) {
    write_title_image(directory.path());
}

int Scenario::run() {
    try {
        return run_program(editor);
    } catch (const EndOfScript&) {
        return -1;
    } catch (const ProgramEnd& end) {
        return end.exit_status;
    }
}

std::string Scenario::screen_text(int row) const {
    std::string text;
    for (int x = 0; x < kColumns; ++x) {
        const int character = char_at(x, row - 1);
        text.push_back(static_cast<char>(character == 0 ? ' ' : character));  // 0 shows blank
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string row_text(const Machine& machine, int row, int column, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c)
        text.push_back(static_cast<char>(machine.console.screen_char(row, c)));
    return text;
}

int attr_at(const Machine& machine, int row, int column) {
    return machine.memory.read_attr(column - 1, row - 1);
}

void write_title_image(const std::filesystem::path& directory) {
    std::ofstream out(directory / "GLYPHRA.OVL", std::ios::binary);
    const unsigned char header[7] = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F};  // 4000 bytes
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int cell = 0; cell < 2000; ++cell) {
        out.put(static_cast<char>('T'));
        out.put(static_cast<char>(0x1E));
    }
}

}  // namespace glyphora::testing
