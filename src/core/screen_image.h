#pragma once

#include <string_view>

namespace glyphora {

class Machine;

inline constexpr int kScreenImageHeaderBytes = 7;
inline constexpr int kScreenImageMarker = 0xFD;
inline constexpr int kColourSegment = 0xB800;
inline constexpr int kMonochromeSegment = 0xB000;

// The binary screen image: 0xFD, segment, offset, length (little-endian words), then the
// bytes of display memory. A stored length running past the end of memory copies what fits.
void write_screen_image(Machine& machine, std::string_view name, int offset, int length);
void read_screen_image(Machine& machine, std::string_view name, int destination);
// Looks in the current directory first, then in the program's directory.
void load_title_screen(Machine& machine, std::string_view name);

}  // namespace glyphora
