#pragma once

namespace glyphora {

struct Editor;

// The program start: sets the start state and runs start_editor, re-entering it after every
// failure the error page handled. It never returns: the program ends by a ProgramEnd
// exception (a confirmed quit or a refusal to start), or by an exception of the host.
[[noreturn]] void run_program(Editor& editor);

// Start-up (the one-time steps unless the restart flag is set), panel, edit loop.
void start_editor(Editor& editor);

}  // namespace glyphora
