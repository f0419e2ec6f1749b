#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "conversion/fast/block_index.h"
#include "platform/file_system.h"
#include "platform/page_aligned_buffer.h"

namespace varnolux {

/// A movie file, opened for reading only and read once from start to end in
/// blocks of IoBatchSize(). Every step raises EInOutError on failure.
class InputFile {
 public:
  /// The letters of its blocks are upper-cased as they are read, or kept.
  explicit InputFile(const std::string& path, LetterCase letters = LetterCase::kUpper);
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

  /// The block last read from the system, and how much of it is taken.
  char* Block() { return storage_.bytes.data(); }
  std::size_t BlockSize() const { return end_; }
  std::size_t Taken() const { return next_; }
  /// The bytes of the block not yet taken.
  std::span<char> Buffered() { return {storage_.bytes.data() + next_, end_ - next_}; }
  void Take(std::size_t count) { next_ += count; }
  /// Reads the next block; raises 100 when no byte is left.
  void Refill();

  void Close();

  /// What the line reader keeps with the file: its index of the block, and
  /// room for a line that does not end in one block.
  BlockIndex& Index() { return storage_.index; }
  LetterCase Letters() const { return letters_; }
  std::string& LineStore() { return lineStore_; }

 private:
  bool SizeReached();

  FileSystem* fileSystem_;
  LetterCase letters_;
  FileHandle handle_ = 0;
  bool open_ = false;
  /// Room for a block, with the line reader's index of it. It is handed on
  /// from a file to the next, as fresh memory costs the system a page fault
  /// for every page that a file then touches.
  struct BlockStorage {
    std::size_t capacity = 0;
    PageAlignedBuffer<char> bytes;
    BlockIndex index;
  };
  static BlockStorage TakeStorage(std::size_t capacity);
  static BlockStorage& SpareStorage();

  BlockStorage storage_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::uint64_t position_ = 0;  // bytes read from the system so far
  std::string lineStore_;
};

}  // namespace varnolux
