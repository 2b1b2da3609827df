#include "platform/terminal/cursor_moves.h"

#include <initializer_list>

namespace glyphora {

namespace {

// CSI n <final>, with n left out where it is 1.
std::string step(int count, char final_byte) {
    std::string out = "\x1b[";
    if (count != 1) out += std::to_string(count);
    out += final_byte;
    return out;
}

std::string absolute(CellPosition to) {
    std::string out = "\x1b[";
    if (to.row != 0 || to.column != 0) out += std::to_string(to.row + 1);
    if (to.column != 0) out += ';' + std::to_string(to.column + 1);
    out += 'H';
    return out;
}

std::string vertical(int rows) {
    if (rows < 0) return step(-rows, 'A');
    if (rows > 0) return step(rows, 'B');
    return {};
}

std::string horizontal(int from_column, int to_column) {
    const int columns = to_column - from_column;
    if (columns == 0) return {};
    if (columns >= -3 && columns < 0) return std::string(static_cast<std::size_t>(-columns), '\b');
    return columns > 0 ? step(columns, 'C') : step(-columns, 'D');
}

std::string to_column(int column) {
    return column == 0 ? std::string("\r") : step(column + 1, 'G');
}

}  // namespace

std::string cursor_move(std::optional<CellPosition> from, CellPosition to) {
    if (from == to) return {};
    std::string best = absolute(to);
    if (!from) return best;
    const std::string up_down = vertical(to.row - from->row);
    for (const std::string& candidate :
         {up_down + horizontal(from->column, to.column), up_down + to_column(to.column)}) {
        if (candidate.size() < best.size()) best = candidate;
    }
    return best;
}

}  // namespace glyphora
