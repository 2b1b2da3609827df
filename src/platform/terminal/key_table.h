#pragma once

#include <optional>
#include <string_view>

#include "core/key.h"

namespace glyphora {

// The DOS key strings of the terminal's key sequences. `parameters` are the parameter bytes
// of a CSI or SS3 sequence as received ("", "1;5", "15~" without its final).

// CSI parameters + final byte: cursor keys, Home/End, F1-F4 (letters, optional "1;m") and the
// "n~" keys (optional ";m").
std::optional<Key> csi_key(std::string_view parameters, char final_byte);

// SS3 + final byte (an optional modifier parameter is ignored).
std::optional<Key> ss3_key(std::string_view parameters, char final_byte);

// The Linux console's function keys: CSI [ A..E.
std::optional<Key> linux_function_key(char final_byte);

// Alt+letter (ESC + letter): character 0 and the letter's PC scan code.
std::optional<Key> alt_key(char letter);

}  // namespace glyphora
