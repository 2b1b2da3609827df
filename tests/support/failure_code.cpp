/*
 * Runs the operation and turns a thrown Failure into its code; exceptions of other types pass
 * through.
 */
#include "support/failure_code.h"

#include "core/failure.h"

namespace glyphora::testing {

int failure_of(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.code();
    }
    return 0;
}

}  // namespace glyphora::testing
