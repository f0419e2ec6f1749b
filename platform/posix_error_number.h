#pragma once

#include <string>

namespace varnolux {

/// The error number users see for a POSIX errno. ENOENT means
/// kFileNotFound only when the folder that should hold the file exists;
/// otherwise a folder on the path is missing, kPathNotFound.
int PosixErrorNumber(int posixError, bool folderExists);

/// Whether the part of the path before its last '/' is an existing folder
/// (the current directory when there is no '/').
bool FolderOfPathExists(const std::string& path);

}  // namespace varnolux
