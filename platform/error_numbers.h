#pragma once

// The error numbers users see, the same on every system: the platform layer
// gives errno and GetLastError as these, and the conversion raises its own
// from 100 on. Every number is named here once and used by its name.

namespace varnolux {

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
/// A device that does not work; EIO, which is 5 on Linux and would read as
/// "access denied", is given as this.
inline constexpr int kGeneralFailure = 31;

/// The conversion's own: a read at the end of a file, and a write that took
/// no byte.
inline constexpr int kReadPastEnd = 100;
inline constexpr int kDiskFull = 101;

}  // namespace varnolux
