#pragma once

#include <string>

namespace glyphora {

// The user's command interpreter: $SHELL, else /bin/sh.
std::string user_shell();

// Runs `shell` with no arguments on the terminal `terminal_fd` and waits for it to end; the
// editor meanwhile ignores the terminal's interrupt and stop keys. Throws Failure 5 when it
// cannot be started, 7 when memory is short.
void run_interactive_shell(const std::string& shell, int terminal_fd);

}  // namespace glyphora
