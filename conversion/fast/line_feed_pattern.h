#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "conversion/block_index.h"

namespace varnolux {

/// Where the LF bytes of a run of lines of a known layout must stand, one bit
/// a byte from the run's start, and which bytes the run covers, in the chunks
/// that BlockIndex::NearBits reads: a layout learnt from one frame is checked
/// on the next in a few steps.
template <std::size_t kLongest>
class LineFeedPattern {
 public:
  static constexpr std::size_t kChunk = BlockIndex::kNearBits;

  /// A run of the given bytes with an LF at each offset given, and no other.
  template <typename LineFeeds>
  void Set(std::size_t length, const LineFeeds& lineFeeds) {
    *this = {};
    chunks_ = (length + kChunk - 1) / kChunk;
    for (const std::size_t at : lineFeeds) lineFeeds_[at / kChunk] |= std::uint64_t{1} << (at % kChunk);
    for (std::size_t chunk = 0; chunk < kChunks; ++chunk) {
      const std::size_t from = kChunk * chunk;
      covered_[chunk] = (std::uint64_t{1} << (length > from ? std::min(length - from, kChunk) : 0)) - 1;
    }
  }

  /// Whether the block's LF bytes from the offset on are those of the run;
  /// the run must end by the index's EndOfBitsHeld().
  bool FoundAt(const BlockIndex::NearBits& bits, std::size_t offset) const {
    const BlockIndex::NearBits::Run run = bits.From(offset);
    std::uint64_t misplaced = 0;
    // Unrolled: the chunks of a run are a handful, and the same from frame to frame.
#pragma GCC unroll 16
    for (std::size_t chunk = 0; chunk < kChunks; ++chunk) {
      if (chunk == chunks_) break;
      misplaced |= (run.Chunk(chunk) ^ lineFeeds_[chunk]) & covered_[chunk];
    }
    return misplaced == 0;
  }

 private:
  static constexpr std::size_t kChunks = (kLongest + kChunk - 1) / kChunk;

  std::size_t chunks_ = 0;  // that the run covers
  std::array<std::uint64_t, kChunks> lineFeeds_{};
  std::array<std::uint64_t, kChunks> covered_{};
};

}  // namespace varnolux
