/*
 * Maps errno values of the host to the program's failure codes. One switch holds the whole
 * mapping; fail_with_errno throws its result, while the plain function serves callers that want
 * just the number.
 */
#include "core/failure_from_errno.h"

#include <cerrno>

#include "core/failure.h"

namespace glyphora {

int failure_code_from_errno(int error_number, MissingMeans missing) {
    using namespace failure_code;
    switch (error_number) {
        case ENOENT:
            // Only ENOENT depends on the caller's meaning of a missing name; the other cases
            // ignore it.
            return missing == MissingMeans::kFileNotFound ? kFileNotFound : kPathNotFound;
        case ENOTDIR:
        case ELOOP:
            return kPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EEXIST:
        case ENOTEMPTY:
            // When a listing fails with this code, resolve_file_name looks for the exact name
            // instead, so EACCES must keep it.
            return kPathFileAccessError;
        case EROFS:
        case EBUSY:
        case ETXTBSY:
        case EAGAIN:
        case ENOLCK:
            return kPermissionDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDiskFull;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return kBadFileName;
        case EMFILE:
        case ENFILE:
            return kTooManyFiles;
        case ENXIO:
        case ENODEV:
        case EXDEV:
            return kDeviceUnavailable;
        case ENOMEDIUM:
            return kDiskNotReady;
        case EMEDIUMTYPE:
            return kDiskMediaError;
        case ENOMEM:
            return kOutOfMemory;
        case EIO:
            return kDeviceIoError;
        // Values not named above also end as an access error.
        default:
            return kPathFileAccessError;
    }
}

void fail_with_errno(int error_number, MissingMeans missing) {
    throw Failure(failure_code_from_errno(error_number, missing));
}

}  // namespace glyphora
