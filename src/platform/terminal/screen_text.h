#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/display_memory.h"

namespace glyphora {

// The characters of screen lines 0-24 as UTF-8 text lines, as they stay on the terminal when
// the program has ended: each line without its trailing blanks, no empty lines at the end.
std::string screen_text(std::span<const std::uint8_t, kScreenBytes> cells);

}  // namespace glyphora
