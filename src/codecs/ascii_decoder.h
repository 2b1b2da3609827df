#pragma once

#include <cstdint>
#include <span>

#include "core/display_memory.h"

namespace glyphora {

// Decodes a plain character file into display memory from a display line on: every byte one
// cell in one attribute, a carriage return blanking the rest of the line and starting the
// next, line feeds ignored. A line longer than 80 bytes runs on into the following lines.
// The import ends on reaching display line 199 or the end of memory. The bytes may come in
// pieces of any size.
class AsciiDecoder {
  public:
    AsciiDecoder(DisplayMemory& memory, int first_line, int attribute)
        : memory_(memory), line_(first_line), attribute_(attribute) {}

    // Decodes the next bytes; false once the import has ended and wants no more.
    bool feed(std::span<const std::uint8_t> bytes);

  private:
    DisplayMemory& memory_;
    int line_;
    int attribute_;
    int x_ = 0;  // grows past 79 on long lines
    bool ended_ = false;
};

// The whole file at once.
void decode_ascii(std::span<const std::uint8_t> bytes, DisplayMemory& memory, int first_line,
                  int attribute);

}  // namespace glyphora
