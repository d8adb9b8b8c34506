#include "file_errors.h"

#include "errors.h"

#include <cerrno>

namespace ruvo {

int32_t fileErrorNumber(int errnoValue, FileAccess access) {
    switch (errnoValue) {
    case ENOENT:
        return access == FileAccess::Read ? err::FileNotFound : err::PathNotFound;
    case ENOTDIR:
        return err::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return err::PermissionDenied;
    case EIO:
        return err::DeviceIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return err::DiskFull;
    case ENOMEM:
        return err::OutOfMemory;
    default:
        return err::PathFileAccess;
    }
}

} // namespace ruvo
