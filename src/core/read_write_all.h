#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace glyphora {

// Writes every byte, again after an interruption: 0, or the errno of the failure (ENOSPC when
// the file takes no more bytes). Async-signal-safe.
int write_all(int descriptor, std::span<const std::uint8_t> bytes) noexcept;

// Reads until `into` is full or the file ends, again after an interruption.
struct ReadAll {
    std::size_t count = 0;  // bytes read before the end or the failure
    int error = 0;          // errno of a failure, else 0
};
ReadAll read_all(int descriptor, std::span<std::uint8_t> into) noexcept;

}  // namespace glyphora
