#pragma once

// The files of varnolux-frames: the platform's files, their failures told as
// FileError in the words the user sees.

#include <string>
#include <string_view>
#include <vector>

#include "conversion/errors.h"
#include "frames/byte_sink.h"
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
      return "no space left on device";
    case FileFault::Kind::kOutOfMemory:
      return std::string(kOutOfMemoryMessage);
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

/// The name of an output in a message: standard output for "-".
inline std::string OutputDisplayName(const std::string& name) {
  return name == "-" ? "standard output" : name;
}

/// A command's output (a picture, a movie), buffered, written whole by the
/// platform's SafeOutput. Check or Commit tells the first failure as
/// "cannot write: " and the reason, named after the output.
class BufferedOutput final : public ByteSink {
 public:
  /// Throws FileError when the output cannot be opened.
  explicit BufferedOutput(const std::string& target) : name_(OutputDisplayName(target)) {
    buffer_.reserve(kBufferBytes);
    if (const FileFault fault = file_.Open(target))
      throw FileError("cannot write: " + FaultReason(fault), name_);
  }

  using ByteSink::Put;
  bool Put(std::span<const std::uint8_t> bytes) noexcept override {
    if (fault_) return false;
    if (buffer_.size() + bytes.size() > kBufferBytes && !Flush()) return false;
    if (bytes.size() >= kBufferBytes) return !(fault_ = file_.Write(bytes));
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
  }
  /// Throws FileError, named after the output, when a write has failed.
  void Check() const override {
    if (fault_) throw FileError("cannot write: " + FaultReason(fault_), name_);
  }
  /// Writes what is buffered and puts the output in place. Throws FileError.
  void Commit() {
    Flush();
    if (!fault_) fault_ = file_.Commit();
    Check();
  }

 private:
  static constexpr std::size_t kBufferBytes = 64 * 1024;
  bool Flush() noexcept {
    if (!fault_ && !buffer_.empty()) fault_ = file_.Write(buffer_);
    buffer_.clear();
    return !fault_;
  }
  std::string name_;
  SafeOutput file_;
  std::vector<std::uint8_t> buffer_;
  FileFault fault_;
};

}  // namespace varnolux::frames
