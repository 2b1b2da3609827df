#pragma once

namespace glyphora {

// What a missing name means where the error arose: a file, or a directory of its path.
enum class MissingMeans { kFileNotFound, kPathNotFound };

// The failure code for an errno value of the host's file system.
int failure_code_from_errno(int error_number, MissingMeans missing = MissingMeans::kFileNotFound);

// Raises the failure for `error_number`.
[[noreturn]] void fail_with_errno(int error_number,
                                  MissingMeans missing = MissingMeans::kFileNotFound);

}  // namespace glyphora
