#pragma once

#include <array>
#include <cstdint>

#include "conversion/frame_layout.h"
#include "frames/byte_source.h"
#include "platform/page_aligned_buffer.h"

namespace varnolux::frames {

/// One whole record of a frame file, where it was found and what it holds.
struct FrameRecord {
  std::uint64_t index = 0;   // counted from 0
  std::uint64_t offset = 0;  // of its first byte in the file
  std::uint16_t ticks = 0;
  std::array<std::uint8_t, kPixelBytes> pixels{};

  std::uint8_t Pixel(int column, int row) const { return pixels[PixelIndex(column, row)]; }
  std::uint32_t Milliseconds() const { return std::uint32_t{ticks} * kTickMilliseconds; }
};

/// Reads the records of a frame file in order, a block at a time, so that
/// a file of any size is read in the memory of one block.
class FrameReader {
 public:
  /// Records per block: 64 KiB less a little.
  static constexpr std::size_t kBlockRecords = 448;

  explicit FrameReader(ByteSource& source);

  /// The next whole record, or nullptr at the end of the file. The record
  /// stays valid until the next call. Throws FileError when reading fails.
  const FrameRecord* Next();

  /// Whole records read so far.
  std::uint64_t Frames() const { return frames_; }
  /// Bytes read so far; at the end, the size of the file.
  std::uint64_t Bytes() const { return bytes_; }
  /// At the end: the bytes after the last whole record (a partial record).
  std::uint64_t TrailingBytes() const { return end_ - begin_; }

 private:
  bool Refill();

  ByteSource& source_;
  PageAlignedBuffer<std::uint8_t> block_;
  std::size_t begin_ = 0, end_ = 0;
  bool atEnd_ = false;
  std::uint64_t frames_ = 0, bytes_ = 0;
  FrameRecord record_;
};

}  // namespace varnolux::frames
