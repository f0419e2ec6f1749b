#pragma once

#include <string>

namespace varnolux {

/// Why a file of a program's own (its input read once, a picture it writes)
/// could not be opened, read or written: the kinds a user is told apart, and
/// the system's own error number for the rest.
struct FileFault {
  enum class Kind {
    kNone,
    kNoSuchFile,
    kPermissionDenied,
    kIsAFolder,
    kInUse,  // another program holds it (Windows)
    kNoSpace,
    kOutOfMemory,
    kInterrupted,  // a read waiting for input ended by an interrupt (see terminal.h)
    kOther,
  };

  Kind kind = Kind::kNone;
  int systemError = 0;  // errno or GetLastError, for kOther

  explicit operator bool() const { return kind != Kind::kNone; }
};

/// The fault of a C library call that failed with this errno (a write of a
/// standard stream).
FileFault FaultOfErrno(int error);

/// The system's words for an error number that has no kind of its own.
std::string SystemErrorText(int systemError);

}  // namespace varnolux
