#include "platform/result.h"

#include <cerrno>

namespace {

// The Win32 error that stands for an errno value, so callers can compare
// with the codes they know (0x80070002 for a missing file and so on).
int Win32ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT: return 2;        // ERROR_FILE_NOT_FOUND
    case ENOTDIR: return 3;       // ERROR_PATH_NOT_FOUND
    case EMFILE: return 4;        // ERROR_TOO_MANY_OPEN_FILES
    case EACCES:
    case EPERM:
    case EISDIR: return 5;        // ERROR_ACCESS_DENIED
    case ENOMEM: return 8;        // ERROR_NOT_ENOUGH_MEMORY
    case EEXIST: return 80;       // ERROR_FILE_EXISTS
    case EINVAL: return 87;       // ERROR_INVALID_PARAMETER
    case ENOSPC: return 112;      // ERROR_DISK_FULL
    case ENAMETOOLONG: return 206; // ERROR_FILENAME_EXCED_RANGE
    default: return error;
    }
}

} // namespace

HRESULT ResultFromErrno(int error)
{
    if (error <= 0)
        return static_cast<HRESULT>(error);
    const auto code = static_cast<std::uint32_t>(Win32ErrorFromErrno(error));
    return static_cast<HRESULT>((code & 0xFFFFu) | 0x80070000u);
}
