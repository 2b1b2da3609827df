#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "app/program.h"
#include "app/rescue_messages.h"
#include "cli/commands.h"
#include "cli/utf8_locale.h"
#include "core/failure.h"
#include "core/file_system.h"
#include "core/machine.h"
#include "core/picture.h"
#include "core/quoted_name.h"
#include "core/rescue_location.h"
#include "core/rescue_recovery.h"
#include "editor/editor.h"
#include "platform/terminal/terminal_host.h"

#ifndef GLYPHORA_BUILD_VERSION
#define GLYPHORA_BUILD_VERSION "unknown"
#endif
// Where an installed program's data lies, from its bin directory.
#ifndef GLYPHORA_DATA_FROM_PROGRAM
#define GLYPHORA_DATA_FROM_PROGRAM "../share/glyphora"
#endif

namespace {

// Where the program is installed or built.
std::filesystem::path program_directory() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : program.parent_path();
}

// Ends the run: a confirmed quit removes this run's rescue file, any other end writes it when
// the picture is unsaved; then the terminal is restored, `failure` is said, and the rescue is
// reported last.
void finish(glyphora::TerminalHost& host, glyphora::Machine& machine, bool confirmed_quit,
            const char* failure = nullptr) {
    host.set_rescue(nullptr);
    std::string last_line;
    if (confirmed_quit) {
        machine.rescue.remove_own_file();
    } else {
        machine.rescue.write();
        last_line = machine.rescue.last_line();
    }
    host.finish(machine.memory);
    if (failure != nullptr)
        std::fprintf(stderr, "glyphora: %s\n", glyphora::quoted_name(failure).c_str());
    if (!last_line.empty()) std::fprintf(stderr, "%s\n", last_line.c_str());
}

// Beside the program as the build puts it, else in the installed data directory.
std::filesystem::path title_directory(const std::filesystem::path& program,
                                      const std::string& title_name) {
    std::error_code error;
    if (program.empty() || std::filesystem::exists(program / title_name, error)) return program;
    const auto installed = (program / GLYPHORA_DATA_FROM_PROGRAM).lexically_normal();
    return std::filesystem::exists(installed / title_name, error) ? installed : program;
}

#ifdef GLYPHORA_TEST_CRASH
// Test builds only: SIGUSR1 makes the program fault as a bug would, so that the tests see what
// a crash leaves behind.
void fault(int) {
    // An unmapped address that is not null, so the sanitizers let the store fault.
    volatile std::uintptr_t nowhere = 64;
    *reinterpret_cast<volatile int*>(nowhere) = 1;  // NOLINT(performance-no-int-to-ptr)
}
#endif

int run(const std::filesystem::path& directory,
        const std::optional<glyphora::PictureBytes>& opening_picture) {
#ifdef GLYPHORA_TEST_CRASH
    std::signal(SIGUSR1, fault);
#endif
    const auto rescues =
        glyphora::rescue_directory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    glyphora::RescuePlaces places(
        rescues, {directory, glyphora::temporary_directory(std::getenv("TMPDIR"))});
    if (const auto& refusal = places.refusal())
        std::fprintf(stderr, "%s\n",
                     glyphora::refused_rescue_directory_line(rescues, *refusal).c_str());
    for (const auto& place : places.all()) {
        for (const auto& recovered : glyphora::recover_rescue_temporaries(place))
            std::fprintf(stderr, "%s\n", glyphora::recovered_rescue_line(recovered).c_str());
    }
    if (const auto* own = places.rescue_directory()) {
        if (const auto line = glyphora::earlier_rescues_line(own->path))
            std::fprintf(stderr, "%s\n", line->c_str());
    }
    glyphora::FileSystem files(directory);
    files.sweep_stale_temporaries();
    glyphora::TerminalHost host;
    glyphora::Machine machine(host, std::move(files), program_directory(), std::move(places),
                              glyphora::rescue_wording());
    host.set_rescue(&machine.rescue);
    glyphora::Editor editor(machine);
    editor.opening_picture = opening_picture;
    machine.program_directory = title_directory(machine.program_directory, editor.title_file_name);
    try {
        glyphora::run_program(editor);
    } catch (const glyphora::ProgramEnd& end) {
        finish(host, machine, end.confirmed_quit);
        return end.exit_status;
    } catch (const std::exception& error) {
        finish(host, machine, false, error.what());
        return 1;
    }
}

// The directory the editor works in; none, and a plain message, when it has been deleted.
std::optional<std::filesystem::path> working_directory() {
    std::error_code unknown;
    auto directory = std::filesystem::current_path(unknown);
    if (!unknown) return directory;
    if (unknown == std::errc::no_such_file_or_directory) {
        std::fputs("glyphora: the current directory no longer exists\n", stderr);
    } else {
        std::fprintf(stderr, "glyphora: cannot tell the current directory: %s\n",
                     unknown.message().c_str());
    }
    return std::nullopt;
}

// The editor refuses to start without a terminal; say which side is not one.
void explain_refusal() {
    if (isatty(STDIN_FILENO) != 1)
        std::fputs("glyphora: standard input is not a terminal\n", stderr);
    if (isatty(STDOUT_FILENO) != 1)
        std::fputs("glyphora: standard output is not a terminal\n", stderr);
}

// The width of the terminal standard output goes to, 0 when it goes elsewhere.
int terminal_columns() {
    winsize size{};
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

std::string today() {
    const std::chrono::year_month_day date{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        const glyphora::LocaleVariables locale{std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                               std::getenv("LANG")};
        if (glyphora::wants_command_line(arguments)) {
            std::ios::sync_with_stdio(false);
            return glyphora::run_command_line(
                arguments, std::cout, std::cerr,
                {std::getenv("COLORTERM"), today(), GLYPHORA_BUILD_VERSION, terminal_columns(),
                 locale, isatty(STDERR_FILENO) == 1});
        }
        // A terminal in another encoding would show every glyph as two or three characters.
        if (const auto setting = glyphora::non_utf8_locale(locale)) {
            std::fprintf(stderr, "%s\n", glyphora::editor_needs_utf8_line(*setting).c_str());
            return 1;
        }
        const auto directory = working_directory();
        if (!directory) return 1;
        std::optional<glyphora::PictureBytes> opening_picture;
        if (!arguments.empty()) {
            // The picture is read before the terminal is touched.
            const auto opened = glyphora::picture_for_editor(arguments, std::cerr);
            if (const int* status = std::get_if<int>(&opened)) return *status;
            opening_picture = std::get<glyphora::PictureBytes>(opened);
        }
        const int status = run(*directory, opening_picture);
        if (status != 0) explain_refusal();
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "glyphora: %s\n", glyphora::quoted_name(error.what()).c_str());
        return 1;
    }
}
