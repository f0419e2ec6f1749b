#pragma once

// The files of varnolux-frames, one implementation per platform: a frame file
// read a block at a time, and pictures written under a temporary name.

#include <cstdint>
#include <cstdio>
#include <string>

#include "frames/byte_source.h"

namespace varnolux::frames {

/// A frame file open for reading, or standard input for the name "-".
class InputFile final : public ByteSource {
 public:
  /// Throws FileError ("no such file", "is a folder", "permission denied", ...).
  explicit InputFile(const std::string& name);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::size_t Read(std::span<std::uint8_t> bytes) override;
  /// Whether this is standard input, which can be read only once.
  bool IsStandardInput() const { return !owned_; }

 private:
  std::intptr_t handle_ = -1;
  bool owned_ = false;
};

/// A file written under a temporary name beside its target and renamed into
/// place by Commit, so that a failure never leaves half a picture under the
/// target's name. Without Commit the temporary file is removed.
class ReplacingOutputFile {
 public:
  /// Throws FileError when the temporary file cannot be made.
  explicit ReplacingOutputFile(const std::string& target);
  ~ReplacingOutputFile();
  ReplacingOutputFile(const ReplacingOutputFile&) = delete;
  ReplacingOutputFile& operator=(const ReplacingOutputFile&) = delete;

  /// The stream to write to (binary).
  std::FILE* stream() const { return stream_; }
  /// Flushes, closes and renames the file into place. Throws FileError.
  void Commit();

 private:
  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
};

/// Standard output and error pass bytes unchanged (no LF turned into CR LF).
void PrepareStandardStreams();

}  // namespace varnolux::frames
