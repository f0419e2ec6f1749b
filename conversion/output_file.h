#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "conversion/frame.h"
#include "platform/file_system.h"
#include "platform/page_aligned_buffer.h"

namespace varnolux {

/// The frame file of a run. Bytes are gathered into batches of the run's
/// size and handed to the operating system at every point where someone could
/// tell the difference from one write per byte: when a batch is full, before
/// a name is logged, before the input side reads or measures a file that
/// may be this one, when the file is closed and before an error leaves the
/// run. A failing batch raises as its first refused byte would have.
class OutputFile {
 public:
  /// A frame file of the file system, in batches of batchSize bytes.
  OutputFile(FileSystem& fileSystem, std::size_t batchSize);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  /// Creates or empties the named file; the empty name is standard output.
  void Open(std::string_view name);
  void Write(std::span<const std::uint8_t> bytes) {
    // Most writes fit in the batch at hand: a copy and nothing else.
    if (open_ && held_ + bytes.size() < batchSize_) {
      std::memcpy(pending_.data() + held_, bytes.data(), bytes.size());
      held_ += bytes.size();
      return;
    }
    WriteAndFlush(bytes);
  }
  /// Room for the next count bytes in the batch at hand, for a writer that
  /// makes them in place and then hands them over with Commit, nothing being
  /// written or flushed in between; null when they do not fit, and Write must
  /// take them.
  std::uint8_t* Room(std::size_t count) {
    return open_ && held_ + count < batchSize_ ? pending_.data() + held_ : nullptr;
  }
  /// All the room that Room(count) can give in the batch at hand, for a
  /// writer of many records; empty when the file is not open.
  std::span<std::uint8_t> Room() {
    if (!open_ || held_ + 1 >= batchSize_) return {};
    return {pending_.data() + held_, batchSize_ - held_ - 1};
  }
  void Commit(std::size_t count) { held_ += count; }
  void Flush();
  void Close();
  /// Ends a failed run: hands over what was written before the failure and
  /// releases the handle. Raises only when that hand-over fails, since in a
  /// byte-by-byte run its failure would have come first.
  void Abandon();
  bool IsOpen() const { return open_; }
  /// Whether the open file may be this frame file; a file that is not open
  /// holds no frame bytes of its own yet.
  bool MayBe(FileHandle file) { return open_ && fileSystem_.SameFile(handle_, file); }

 private:
  void WriteAndFlush(std::span<const std::uint8_t> bytes);
  void Release() noexcept;

  FileSystem& fileSystem_;
  FileHandle handle_ = 0;
  bool open_ = false;
  bool ownsHandle_ = false;
  std::string name_;
  std::size_t batchSize_;
  PageAlignedBuffer<std::uint8_t> pending_;  // a batch, of which the first held_ bytes are written
  std::size_t held_ = 0;
};

// Both writes come once a frame, so they are inline.

/// Appends a frame record's tick count, low byte first, to the frame file.
inline void WriteFrameTicks(OutputFile& output, std::int32_t milliseconds) {
  std::array<std::uint8_t, kTickBytes> bytes;
  StoreFrameTicks(milliseconds, bytes.data());
  output.Write(bytes);
}

/// Appends a frame record's kPixelBytes pixel bytes to the frame file.
inline void WriteFramePixels(OutputFile& output, const FrameBuffer& frame) { output.Write(frame.pixels); }

}  // namespace varnolux
