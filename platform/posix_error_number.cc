/*
 * Maps a POSIX errno to the number users see. ENOENT splits on whether the path's folder exists, a
 * flag that FolderOfPathExists supplies by a stat of the part before the last '/'.
 */
#include "platform/posix_error_number.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/error_numbers.h"
#include "platform/system_error_number.h"

namespace varnolux {

int PosixErrorNumber(int posixError, bool folderExists) {
  switch (posixError) {
    case ENOENT:
      // For "a/b/c", a missing "a/b" gives kPathNotFound and an existing one gives kFileNotFound.
      return folderExists ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return kAccessDenied;
    case EIO:
      return kGeneralFailure;
    default:
      return SystemErrorNumber(posixError);
  }
}

bool FolderOfPathExists(const std::string& path) {
  const auto slash = path.rfind('/');
  // With no slash this is the current folder; "/x" keeps "/" rather than an empty name.
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : path.substr(0, slash);
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace varnolux
