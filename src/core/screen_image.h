#pragma once

#include <string_view>

namespace glyphora {

class FileSystem;
class Machine;

// Screen images on disk (the bytes are built and read by core/screen_image_codec.h).
// Writes `length` bytes of display memory from `offset` under the machine's display kind.
void write_screen_image(Machine& machine, std::string_view name, int offset, int length);
// Copies the image's data into memory from `destination`; a short image fails with 54
// after what it holds has been copied.
void read_screen_image(Machine& machine, std::string_view name, int destination);
// Looks in the current directory first, then in the program's directory.
void load_title_screen(Machine& machine, std::string_view name);

}  // namespace glyphora
