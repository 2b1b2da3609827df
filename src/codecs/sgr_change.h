#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file_bytes.h"

namespace glyphora {

// The shortest SGR sequence that takes a reader's pen from attribute `from` to attribute
// `to` (bit 3 bold, bit 7 blink), in the forms that ANSI.SYS and ansilove read alike: only
// the parameters 0, 1, 5, 30-37 and 40-47, each written out, and never 1 or 5 while already
// set (ansilove adds 8 to the colour each time they come, so a repeated 5 spoils an iCE
// background); bold and blink end only by a reset. Nothing when the pens are equal.
std::size_t sgr_change_size(std::uint8_t from, std::uint8_t to);
void append_sgr_change(FileBytes& out, std::uint8_t from, std::uint8_t to);

}  // namespace glyphora
