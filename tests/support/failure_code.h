#pragma once

#include <functional>

namespace glyphora::testing {

// The code of the Failure the operation throws, 0 when it throws none.
int failure_of(const std::function<void()>& operation);

}  // namespace glyphora::testing
