#pragma once

#include <filesystem>
#include <string>

#include "core/machine.h"
#include "editor/editor.h"
#include "platform/scripted/scripted_host.h"
#include "support/temporary_directory.h"

namespace glyphora::testing {

// The real editor on a scripted host, with its files in a temporary directory.
// Script the host, then run(): the program runs until the script is exhausted.
class Scenario {
  public:
    Scenario();

    ScriptedHost host;
    TemporaryDirectory directory;
    Machine machine;
    Editor editor;

    // Runs the program from its start; returns the exit status when it ended, or -1 when the
    // script ran out first.
    int run();

    // Lines of the visible screen as text (code page 437 bytes), for messages.
    std::string screen_text(int row) const;  // 1-based row, trailing blanks removed
    int char_at(int x, int line) const { return machine.memory.read_char(x, line); }
    int attr_at(int x, int line) const { return machine.memory.read_attr(x, line); }
};

// `count` characters of a screen row from `column` on, and the attribute of one cell (rows and
// columns 1-based), as a running scenario's checks read them.
std::string row_text(const Machine& machine, int row, int column, int count);
int attr_at(const Machine& machine, int row, int column);

// Writes a title image (header and `cells`) into `directory` under the title name.
void write_title_image(const std::filesystem::path& directory);

}  // namespace glyphora::testing
