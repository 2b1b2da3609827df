#pragma once

#include <string>
#include <string_view>

namespace glyphora {

class Machine;

inline constexpr int kMaxEntryLength = 255;

// Number entry: writes the prompt, reads a line and returns it as a 16-bit number (empty gives
// 0). A line that is not exactly one number, or one out of range, is refused and asked again.
int number_entry(Machine& machine, std::string_view prompt);

// Text entry: writes the prompt, reads a line; blanks around it are dropped, a leading double
// quote takes the text up to the closing quote; an unquoted comma is refused.
std::string text_entry(Machine& machine, std::string_view prompt);

}  // namespace glyphora
