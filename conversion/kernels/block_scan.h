#pragma once

// The parts of the block scan that every instruction set shares: the bytes
// after the last whole group of 64, and where the CR bytes stand. Plain C++.

#include <cstddef>
#include <cstdint>
#include <span>

#include "conversion/movie_bytes.h"

namespace varnolux::kernels {

// The LF and CR bytes of up to 64 bytes, one bit a byte.
struct GroupBits {
  std::uint64_t lineFeeds = 0;
  std::uint64_t carriageReturns = 0;
};

template <bool kUpperCase>
GroupBits ScanBytes(char* bytes, std::size_t count) {
  GroupBits bits;
  for (std::size_t i = 0; i < count; ++i) {
    bits.lineFeeds |= std::uint64_t{bytes[i] == '\n'} << i;
    bits.carriageReturns |= std::uint64_t{bytes[i] == '\r'} << i;
    if constexpr (kUpperCase) bytes[i] = UpperCase(bytes[i]);
  }
  return bits;
}

// Where the CR bytes of a block stand against its LF bytes, group after
// group: a CR is harmless when an LF follows it. The group's last byte is
// checked against the next group's first, or counts at the block's end.
class CarriageReturnCheck {
 public:
  void Note(const GroupBits& bits) {
    // Most files have no CR at all, or one before every LF.
    if ((bits.carriageReturns | carriageReturnAtGroupEnd_) == 0) return;
    inner_ |= carriageReturnAtGroupEnd_ & ~bits.lineFeeds;
    inner_ |= bits.carriageReturns & ~(bits.lineFeeds >> 1) & ~(std::uint64_t{1} << 63);
    carriageReturnAtGroupEnd_ = bits.carriageReturns >> 63;
  }
  bool FoundInner() const { return (inner_ | carriageReturnAtGroupEnd_) != 0; }

 private:
  std::uint64_t inner_ = 0;
  std::uint64_t carriageReturnAtGroupEnd_ = 0;
};

// The bytes of the block after its last whole group of 64; returns whether
// the block holds a CR that is not right before an LF.
template <bool kUpperCase>
bool ScanTail(std::span<char> block, std::uint64_t* lineFeeds, CarriageReturnCheck& check) {
  const std::size_t whole = block.size() / 64;
  if (block.size() % 64 != 0) {
    const GroupBits bits = ScanBytes<kUpperCase>(block.data() + 64 * whole, block.size() % 64);
    lineFeeds[whole] = bits.lineFeeds;
    check.Note(bits);
  }
  return check.FoundInner();
}

// The scan of a block group by group: scanGroup(at) gives the LF and CR
// bits of the 64 bytes at the pointer, upper-casing them if asked, in the
// steps of one instruction set; the bytes after the last whole group are
// scanned one by one. Returns whether a CR stands anywhere but right
// before an LF.
template <bool kUpperCase, typename ScanGroup>
[[gnu::always_inline]] inline bool ScanInGroups(std::span<char> block, std::uint64_t* lineFeeds,
                                                ScanGroup scanGroup) {
  CarriageReturnCheck check;
  for (std::size_t group = 0; group < block.size() / 64; ++group) {
    const GroupBits bits = scanGroup(block.data() + 64 * group);
    lineFeeds[group] = bits.lineFeeds;
    check.Note(bits);
  }
  return ScanTail<kUpperCase>(block, lineFeeds, check);
}

}  // namespace varnolux::kernels
