#pragma once

#include <optional>
#include <string>

#include "core/screen_frame.h"

namespace glyphora {

// The shortest bytes that move the cursor from `from` (unknown: nullopt) to `to`: an absolute
// jump or relative steps, never anything that could scroll or wrap.
std::string cursor_move(std::optional<CellPosition> from, CellPosition to);

}  // namespace glyphora
