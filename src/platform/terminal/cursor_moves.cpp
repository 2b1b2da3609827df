/*
 * Finds the shortest cursor movement by building the candidates and comparing their lengths. Rows
 * and columns count from 0 here and from 1 in the absolute sequences.
 */
#include "platform/terminal/cursor_moves.h"

#include <initializer_list>

#include "platform/terminal/terminal_sequences.h"
namespace glyphora {

namespace {

std::string absolute(CellPosition to) {
    // Parameters equal to 1 are left out where the terminal assumes them: row 4, column 0 needs
    // just "5", while row 0, column 9 needs "1;10".
    std::string out(kCsi);
    if (to.row != 0 || to.column != 0) out += std::to_string(to.row + 1);
    if (to.column != 0) out += ';' + std::to_string(to.column + 1);
    out += kCursorPositionFinal;
    return out;
}

std::string vertical(int rows) {
    if (rows < 0) return csi_counted(-rows, kCursorUpFinal);
    if (rows > 0) return csi_counted(rows, kCursorDownFinal);
    return {};
}

std::string horizontal(int from_column, int to_column) {
    const int columns = to_column - from_column;
    if (columns == 0) return {};
    // Up to three backspaces are shorter than a counted sequence such as ESC [ 3 D.
    if (columns >= -3 && columns < 0) return std::string(static_cast<std::size_t>(-columns), '\b');
    return columns > 0 ? csi_counted(columns, kCursorForwardFinal)
                       : csi_counted(-columns, kCursorBackFinal);
}

std::string to_column(int column) {
    return column == 0 ? std::string("\r") : csi_counted(column + 1, kCursorColumnFinal);
}

}  // namespace

std::string cursor_move(std::optional<CellPosition> from, CellPosition to) {
    if (from == to) return {};
    std::string best = absolute(to);
    if (!from) return best;
    const std::string up_down = vertical(to.row - from->row);
    for (const std::string& candidate :
         {up_down + horizontal(from->column, to.column), up_down + to_column(to.column)}) {
        // On a tie the earlier candidate stays, the absolute jump first.
        if (candidate.size() < best.size()) best = candidate;
    }
    return best;
}

}  // namespace glyphora
