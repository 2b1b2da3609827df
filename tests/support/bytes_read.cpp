/*
 * Walks the name and value pairs of the file up to the wanted counter; a file that cannot be
 * opened gives an empty result.
 */
#include "support/bytes_read.h"

#include <fstream>
#include <string>

namespace glyphora::testing {

std::optional<std::uint64_t> bytes_read_by_process() {
    std::ifstream io("/proc/self/io");
    std::string field;
    std::uint64_t value = 0;
    while (io >> field >> value)
        if (field == "rchar:") return value;
    return std::nullopt;
}

}  // namespace glyphora::testing
