#include "editor/readout.h"

#include <string>

#include "editor/edit_window.h"
#include "editor/editor.h"

namespace glyphora {

namespace {
constexpr int kReadoutRow = 6;
constexpr int kColumnFieldColumn = 62;
constexpr int kLineFieldColumn = 69;
// "/ Y:" and the widest line number, " 149 ", end here; a shorter number is padded to it so
// that no digit of the last one stays behind it.
constexpr int kLineFieldLastColumn = kLineFieldColumn + 8;
}  // namespace

void write_position_readout(Editor& editor) {
    Machine& machine = editor.machine;
    const int column = machine.mouse.column();
    const int row = machine.mouse.row();
    if (row <= kDividerLine) return;
    machine.console.set_cursor(kReadoutRow, kColumnFieldColumn);
    machine.console.write_text(" X:");
    machine.console.write_number(column + 1, false);
    machine.console.set_cursor(kReadoutRow, kLineFieldColumn);
    machine.console.write_text("/ Y:");
    // Y: the picture line under the pointer.
    machine.console.write_number(picture_line_of(editor.view.line + row - kEditWindowFirstLine),
                                 false);
    const int padding = kLineFieldLastColumn + 1 - machine.console.cursor_column();
    if (padding > 0) machine.console.write_text(std::string(padding, ' '));
}

}  // namespace glyphora
