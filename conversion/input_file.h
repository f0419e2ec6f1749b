#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "conversion/platform/file_system.h"

namespace varnolux {

/// A movie file, opened for reading only and read once from start to end in
/// blocks of IoBatchSize(). Every step raises EInOutError on failure.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  /// Releases the file quietly when a failure ended the call before Close.
  ~InputFile();

  /// The end test: whether the position is at or beyond the file's current
  /// size. Bytes already read ahead prove that it is not, without a call.
  bool AtEnd() {
    if (next_ < end_) return false;
    return SizeReached();
  }

  /// The bytes read from the system and not yet taken.
  std::span<char> Buffered() { return {buffer_.data() + next_, end_ - next_}; }
  void Take(std::size_t count) { next_ += count; }
  /// Reads the next block; raises 100 when no byte is left.
  void Refill();

  void Close();

  /// Room for a line that does not fit in one block.
  std::string& LineStore() { return lineStore_; }
  /// Whether the line reader found a CR in the block that may stay inside a line.
  bool& BlockHoldsInnerCarriageReturn() { return blockHoldsInnerCarriageReturn_; }

 private:
  bool SizeReached();

  FileSystem* fileSystem_;
  FileHandle handle_ = 0;
  bool open_ = false;
  std::vector<char> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::uint64_t position_ = 0;  // bytes read from the system so far
  std::string lineStore_;
  bool blockHoldsInnerCarriageReturn_ = false;
};

}  // namespace varnolux
