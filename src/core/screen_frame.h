#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/display_memory.h"

namespace glyphora {

// A cell of the screen, 0-based.
struct CellPosition {
    int row = 0;
    int column = 0;
    bool operator==(const CellPosition&) const = default;
};

// What the screen should show: display memory lines 0-24, the mouse pointer while the driver
// shows it, the console's cursor while it is visible.
struct ScreenFrame {
    std::span<const std::uint8_t, kScreenBytes> cells;  // character, attribute per cell
    std::optional<CellPosition> pointer;
    std::optional<CellPosition> cursor;
};

}  // namespace glyphora
