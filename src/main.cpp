#include <filesystem>

#include "core/file_system.h"
#include "core/machine.h"
#include "editor/editor.h"
#include "editor/program.h"
#include "platform/scripted/scripted_host.h"

int main() {
    // Placeholder until the terminal host lands.
    glyphora::ScriptedHost host;
    glyphora::Machine machine(host, glyphora::FileSystem(std::filesystem::current_path()));
    glyphora::Editor editor(machine);
    return glyphora::run_program(editor);
}
