#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frames/byte_source.h"
#include "platform/temporary_file.h"

namespace varnolux::frames {

/// Bytes that may be too many to hold in memory (the frames made of a movie
/// or a picture, a movie read from a pipe), kept in a temporary file that is
/// gone with this object: written from the start, then read back once.
class SpilledBytes final : public ByteSource {
 public:
  /// Throws FileError when no temporary file can be made.
  SpilledBytes();

  /// Throws FileError.
  void Write(std::span<const std::uint8_t> bytes);
  /// Every byte written so far.
  std::uint64_t Size() const { return size_; }
  /// Ends the writing: reads start at the first byte. Throws FileError.
  void StartReading();
  /// Throws FileError.
  std::size_t Read(std::span<std::uint8_t> bytes) override;

 private:
  void WriteHeld();

  TemporaryFile file_;
  std::vector<std::uint8_t> held_;  // written in blocks, not a record at a time
  std::uint64_t size_ = 0;
};

}  // namespace varnolux::frames
