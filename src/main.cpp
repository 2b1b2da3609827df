#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/program.h"
#include "app/rescue_notice.h"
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

// Ends the run: a confirmed quit removes this run's rescue file, any other end writes it when
// the picture is unsaved; then the terminal is restored and the rescue is reported.
void finish(glyphora::TerminalHost& host, glyphora::Machine& machine, bool confirmed_quit) {
    host.set_rescue(nullptr);
    std::optional<std::filesystem::path> rescued;
    if (confirmed_quit) {
        machine.rescue.remove_own_file();
    } else {
        rescued = machine.rescue.write();
    }
    host.finish(machine.memory);
    if (rescued) std::fprintf(stderr, "%s\n", glyphora::rescued_line(*rescued).c_str());
}

#ifdef GLYPHORA_TEST_CRASH
// Test builds only: SIGUSR1 makes the program fault as a bug would, so that the tests see what
// a crash leaves behind.
void fault(int) {
    // An unmapped address that is not null, so the sanitizers let the store fault.
    volatile std::uintptr_t nowhere = 64;
    *reinterpret_cast<volatile int*>(nowhere) = 1;
}
#endif

int run() {
#ifdef GLYPHORA_TEST_CRASH
    std::signal(SIGUSR1, fault);
#endif
    const auto rescues =
        glyphora::rescue_directory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (const auto line = glyphora::earlier_rescues_line(rescues))
        std::fprintf(stderr, "%s\n", line->c_str());
    glyphora::TerminalHost host;
    glyphora::Machine machine(host, glyphora::FileSystem(std::filesystem::current_path()),
                              program_directory(), rescues);
    host.set_rescue(&machine.rescue);
    glyphora::Editor editor(machine);
    try {
        glyphora::run_program(editor);
    } catch (const glyphora::ProgramEnd& end) {
        finish(host, machine, end.confirmed_quit);
        return end.exit_status;
    } catch (const std::exception& error) {
        finish(host, machine, false);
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
