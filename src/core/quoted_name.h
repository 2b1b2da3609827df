#pragma once

#include <string>
#include <string_view>

namespace glyphora {

// A file name or path as it may be printed to a terminal: control characters (C0, DEL, C1),
// the characters that reorder or break lines (bidirectional controls, U+2028, U+2029) and
// bytes that are not valid UTF-8 become escapes (\e, \n, \t, \x9b, ...); a backslash becomes
// \\ so that the escapes read back unambiguously. Printable UTF-8 stays as it is.
std::string quoted_name(std::string_view name);

}  // namespace glyphora
