/*
 * Ties a scripted host, a machine on its own directory and an editor into one run, and reads the
 * resulting screen back. The title image is written on construction, so that it is there before
 * the program starts.
 */
#include "support/scenario.h"

#include <fstream>

#include "app/program.h"
#include "core/failure.h"
#include "core/screen_image_codec.h"

namespace glyphora::testing {

Scenario::Scenario() : machine(host, FileSystem(directory.path())), editor(machine) {
    host.watch(machine);
    write_title_image(directory.path());
}

// The end of the script and the end of the program both arrive as exceptions; others, such as a
// Failure, pass through to the test.
int Scenario::run() {
    try {
        run_program(editor);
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
    // The console counts columns from 1, so they go in unchanged; display memory counts from 0.
    for (int c = column; c < column + count; ++c)
        text.push_back(static_cast<char>(machine.console.screen_char(row, c)));
    return text;
}

int attr_at(const Machine& machine, int row, int column) {
    return machine.memory.read_attr(column - 1, row - 1);
}

void write_title_image(const std::filesystem::path& directory) {
    DisplayMemory screen;
    // A screen full of T in 0x1E is what the start-up tests recognise as the title.
    screen.fill_cells(0, 'T', 0x1E);
    const FileBytes image = encode_screen_image(screen, kColourSegment, 0, kScreenBytes);
    std::ofstream out(directory / "GLYPHRA.OVL", std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
}

}  // namespace glyphora::testing
