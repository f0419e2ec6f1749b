#pragma once

// A scratch file of the program's own, for what is too big to hold in
// memory: one implementation per platform. Every failure is a FileFault.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file_fault.h"

namespace varnolux {

/// A file in the system's folder for temporary files that no other program
/// finds by a name: it is gone once closed, and when the program ends in any
/// way (on POSIX its name is removed as soon as it is made). Written from
/// its start, then read back from its start.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  /// Makes the file, empty.
  FileFault Create();
  /// Appends every byte (a partial write is continued).
  FileFault Write(std::span<const std::uint8_t> bytes);
  /// Goes back to the start, for reading what was written.
  FileFault Rewind();
  /// Reads up to bytes.size() bytes; *got is 0 only at the end.
  FileFault Read(std::span<std::uint8_t> bytes, std::size_t* got);

 private:
  std::intptr_t handle_ = -1;
};

}  // namespace varnolux
