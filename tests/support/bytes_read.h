#pragma once

#include <cstdint>
#include <optional>

namespace glyphora::testing {

// The bytes this process has read through read-like system calls so far (rchar of
// /proc/self/io); empty where the system does not count them.
std::optional<std::uint64_t> bytes_read_by_process();

}  // namespace glyphora::testing
