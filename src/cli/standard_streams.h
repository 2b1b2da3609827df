#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codecs/format_table.h"
#include "core/file_bytes.h"

namespace glyphora {

// Whether a file argument stands for standard input or output.
bool is_standard_stream(std::string_view file);

// A file argument as messages name it: "standard input" for -.
std::string input_name(std::string_view file);

// All of standard input, whatever it is (a pipe, a terminal, a file), within the input limit.
// Fails with FileError.
FileBytes read_standard_input();

// The format the bytes themselves tell: XBin by its signature, else the data type of a SAUCE
// record. None when they do not tell.
std::optional<PictureFormat> format_told_by(std::span<const std::uint8_t> bytes);

}  // namespace glyphora
