#pragma once

// The files of varnolux-frames: the platform's files, their failures told as
// FileError in the words the user sees.

#include <string>

#include "frames/byte_source.h"
#include "frames/file_error.h"
#include "platform/sequential_files.h"

namespace varnolux::frames {

/// The words after "varnolux-frames: FILE: " (and "cannot read: " or
/// "cannot write: ") for a fault of the platform's files.
inline std::string FaultReason(const FileFault& fault) {
  switch (fault.kind) {
    case FileFault::Kind::kNoSuchFile:
      return "no such file";
    case FileFault::Kind::kPermissionDenied:
      return "permission denied";
    case FileFault::Kind::kIsAFolder:
      return "is a folder";
    case FileFault::Kind::kInUse:
      return "in use by another program";
    case FileFault::Kind::kNoSpace:
      return "no space left on the device";
    case FileFault::Kind::kOutOfMemory:
      return "out of memory";
    default:
      return SystemErrorText(fault.systemError);
  }
}

/// A file open for reading once from start to end (a frame file or a
/// picture), or standard input for the name "-".
class FileSource final : public ByteSource {
 public:
  /// Throws FileError ("no such file", "is a folder", "permission denied", ...),
  /// or WaitInterrupted while interrupts are caught.
  explicit FileSource(const std::string& name) {
    if (const FileFault fault = file_.Open(name)) {
      if (fault.kind == FileFault::Kind::kInterrupted) throw WaitInterrupted();
      throw FileError(FaultReason(fault));
    }
  }

  /// Throws FileError, or WaitInterrupted while interrupts are caught.
  std::size_t Read(std::span<std::uint8_t> bytes) override {
    std::size_t got = 0;
    if (const FileFault fault = file_.Read(bytes, &got)) {
      if (fault.kind == FileFault::Kind::kInterrupted) throw WaitInterrupted();
      throw FileError("cannot read: " + FaultReason(fault));
    }
    return got;
  }

  /// Whether this is standard input, which can be read only once.
  bool IsStandardInput() const { return file_.IsStandardInput(); }

 private:
  SequentialInput file_;
};

/// A file written under a temporary name beside its target and renamed into
/// place by Commit, so that a failure never leaves half a picture under the
/// target's name. Without Commit the temporary file is removed.
class ReplacingOutputFile {
 public:
  /// Throws FileError when the temporary file cannot be made.
  explicit ReplacingOutputFile(const std::string& target) {
    if (const FileFault fault = file_.Create(target)) throw FileError("cannot write: " + FaultReason(fault));
  }

  /// The stream to write to (binary).
  std::FILE* stream() const { return file_.stream(); }
  /// Flushes, closes and renames the file into place. Throws FileError.
  void Commit() {
    if (const FileFault fault = file_.Commit()) throw FileError("cannot write: " + FaultReason(fault));
  }

 private:
  ReplacingFile file_;
};

}  // namespace varnolux::frames
