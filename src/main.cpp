#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/program.h"
#include "core/failure.h"
#include "core/file_system.h"
#include "core/machine.h"
#include "core/rescue_location.h"
#include "editor/editor.h"
#include "platform/terminal/terminal_host.h"

namespace {

// Where the program is installed or built; the title image is looked for there second.
std::filesystem::path program_directory() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : program.parent_path();
}

int run() {
    glyphora::TerminalHost host;
    glyphora::Machine machine(host, glyphora::FileSystem(std::filesystem::current_path()),
                              program_directory());
    machine.rescue_directory =
        glyphora::rescue_directory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    glyphora::Editor editor(machine);
    try {
        glyphora::run_program(editor);
    } catch (const glyphora::ProgramEnd& end) {
        host.finish(machine.memory);
        return end.exit_status;
    } catch (const std::exception& error) {
        host.finish(machine.memory);
        std::fprintf(stderr, "glyphora: %s\n", error.what());
        return 1;
    }
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "glyphora: %s\n", error.what());
        return 1;
    }
}
