#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace glyphora {

// Converts one input into one output file; says what went wrong or what it warns about on
// `err` and returns whether the file was written.
using ConvertOne =
    std::function<bool(const std::string& input, const std::string& output, std::ostream& err)>;

struct BatchRequest {
    std::span<const std::string> inputs;
    std::string out_dir;
    std::string_view extension;  // of every output, without the dot
    bool show_progress = false;  // a line of counts on `err`, redrawn in place
};

// The output DIR/NAME.EXT of an input DIR/NAME.X.
std::string batch_output_name(const std::string& out_dir, const std::string& input,
                              std::string_view extension);

// Converts every input into the directory (made when missing), several at once, one file in
// memory per worker. A failed file does not stop the others. Inputs whose output names
// coincide are not written after the first of them. Each file's messages come out together.
// Returns the exit status: 1 when any file failed.
int convert_many(const BatchRequest& request, std::ostream& err, const ConvertOne& convert_one);

}  // namespace glyphora
