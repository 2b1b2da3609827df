#pragma once

#include <functional>

namespace glyphora {

class Console;
class Machine;
struct Editor;

// A full-screen page: stores the edit window, clears the screen, lets `draw` write the page
// from row 1, column 1, then waits with the pointer shown: for all buttons up, for
// `wait_for_end`, for all buttons up again. Restores the edit window and redraws the panel;
// the pointer is left hidden.
void show_page(Editor& editor, const std::function<void(Console&)>& draw,
               void (*wait_for_end)(Machine&));

}  // namespace glyphora
