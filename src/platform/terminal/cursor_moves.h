#pragma once

#include <optional>
#include <string>

namespace glyphora {

// A cell of the terminal, 0-based.
struct CellPosition {
    int row = 0;
    int column = 0;
    bool operator==(const CellPosition&) const = default;
};

// The shortest bytes that move the cursor from `from` (unknown: nullopt) to `to`: an absolute
// jump or relative steps, never anything that could scroll or wrap.
std::string cursor_move(std::optional<CellPosition> from, CellPosition to);

}  // namespace glyphora
