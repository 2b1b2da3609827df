/*
 * Recognises the program's screens by reading fixed cells of the terminal, and brings a session
 * from its start to the editor. open_editor builds on the two screen checks and types its key only
 * once the title is up.
 */
#include "e2e/glyphora_screen.h"

#include <string>

namespace glyphora::e2e {

namespace {

std::string divider() {
    std::string line;
    for (int column = 0; column < 80; ++column) line += "─";
    return line;
}

}  // namespace

SessionOptions glyphora_options(const std::filesystem::path& working_directory, bool truecolor) {
    SessionOptions options;
    options.working_directory = working_directory;
    if (!truecolor) {
        // libvterm shows 24-bit colour and says so when asked; the 16 colours are asked for.
        options.colorterm.reset();
        options.environment.emplace_back("GLYPHORA_COLOURS", "16");
    }
    return options;
}

bool shows_title_screen(const TerminalSession& session) {
    return session.text(24, 1, static_cast<int>(kMouseMessage.size())) == kMouseMessage &&
           session.text(25, 5, static_cast<int>(kColourMessage.size())) == kColourMessage;
}

bool shows_editor(const TerminalSession& session) {
    // The width is written out as 63 columns because the menu bar's separators take several bytes
    // each, so its size() would be too large.
    return session.text(1, 1, 63) == kMenuBar && session.text(8, 1, 80) == divider();
}

bool open_editor(TerminalSession& session) {
    if (!session.wait_until([&] { return shows_title_screen(session); })) return false;
    session.type("\r");
    return session.wait_until(
        [&] { return shows_editor(session) && session.mouse_mode() == VTERM_PROP_MOUSE_MOVE; });
}

}  // namespace glyphora::e2e
