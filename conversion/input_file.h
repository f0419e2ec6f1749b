#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "conversion/block_index.h"
#include "conversion/line_reach.h"
#include "platform/file_system.h"
#include "platform/page_aligned_buffer.h"

namespace varnolux {

/// What a run's movies must know of its frame file: whether an open movie
/// may be that very file, and how to hand the frame bytes made so far to the
/// system, which must happen before such a movie is read or measured.
struct FrameFileLink {
  std::function<bool(FileHandle movie)> mayBe;
  std::function<void()> handOver;
};

/// What the movies of one run share: the file system they are read from,
/// the size of a block, the block storage that a file hands on to the next
/// (fresh memory costs the system a page fault for every page that a file
/// then touches), and the link to the run's frame file.
class MovieSource {
 public:
  MovieSource(FileSystem& fileSystem, std::size_t blockSize, FrameFileLink frameFile)
      : fileSystem_(fileSystem), blockSize_(blockSize), frameFile_(std::move(frameFile)) {}
  MovieSource(const MovieSource&) = delete;
  MovieSource& operator=(const MovieSource&) = delete;

 private:
  friend class InputFile;

  /// Room for a block, with the line reader's index of it.
  struct BlockStorage {
    std::size_t capacity = 0;
    PageAlignedBuffer<char> bytes;
    BlockIndex index;
  };
  BlockStorage TakeStorage();
  void GiveBack(BlockStorage&& storage) { spare_ = std::move(storage); }

  FileSystem& fileSystem_;
  std::size_t blockSize_;
  FrameFileLink frameFile_;
  BlockStorage spare_;
};

/// A movie file, opened for reading only and read once from start to end in
/// blocks of its source's size. Every step raises EInOutError on failure.
class InputFile {
 public:
  /// The letters of its blocks are upper-cased as they are read, or kept;
  /// a line that does not end in one block is kept as far as the reach.
  InputFile(MovieSource& source, const std::string& path, LetterCase letters = LetterCase::kUpper,
            const LineReach& reach = {});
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

  /// A line that did not end in one block, as the line reader keeps it: what
  /// the reach lets it keep of the line, and what it counted of the whole.
  struct LongLine {
    std::string kept;
    /// The bytes trimmed from its front, CR bytes not counted.
    std::uint64_t indent = 0;
    /// The length of the line, trimmed, without its CR bytes.
    std::uint64_t length = 0;
  };

  /// What the line reader keeps with the file: its index of the block, and
  /// room for a line that does not end in one block.
  BlockIndex& Index() { return storage_.index; }
  LetterCase Letters() const { return letters_; }
  const LineReach& Reach() const { return reach_; }
  LongLine& LineStore() { return lineStore_; }

 private:
  bool SizeReached();
  /// Before a read or a measure: a movie that is the frame file must hold
  /// every frame byte made so far, as one write call per byte would have it.
  void HandOverFramesIfTheFrameFile() {
    if (mayBeFrameFile_) source_.frameFile_.handOver();
  }

  MovieSource& source_;
  LetterCase letters_;
  LineReach reach_;
  FileHandle handle_ = 0;
  bool open_ = false;
  bool mayBeFrameFile_ = true;
  MovieSource::BlockStorage storage_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::uint64_t position_ = 0;  // bytes read from the system so far
  LongLine lineStore_;
};

}  // namespace varnolux
