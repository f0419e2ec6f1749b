#include "conversion/block_index.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnolux {
namespace {

// The LF and CR bytes of up to 64 bytes, one bit a byte.
struct GroupBits {
  std::uint64_t lineFeeds = 0;
  std::uint64_t carriageReturns = 0;
};

// Without a branch, so that the compiler may treat many bytes at once.
char UpperCase(char c) {
  const bool lower = static_cast<unsigned char>(c - 'a') < 26;
  return static_cast<char>(c - (lower ? 'a' - 'A' : 0));
}

GroupBits ScanBytes(char* bytes, std::size_t count) {
  GroupBits bits;
  for (std::size_t i = 0; i < count; ++i) {
    bits.lineFeeds |= std::uint64_t{bytes[i] == '\n'} << i;
    bits.carriageReturns |= std::uint64_t{bytes[i] == '\r'} << i;
    bytes[i] = UpperCase(bytes[i]);
  }
  return bits;
}

#if defined(__SSE2__)
// Sixteen bytes a step. Adding 128 - 'a' moves a-z to the bottom of the
// signed range, where one signed comparison finds exactly them.
GroupBits ScanGroupOf64(char* bytes) {
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i moveLowerToBottom = _mm_set1_epi8(static_cast<char>(128 - 'a'));
  const __m128i belowLowerEnd = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const __m128i caseBit = _mm_set1_epi8('a' - 'A');
  GroupBits bits;
  for (int step = 0; step < 4; ++step) {
    auto* const at = reinterpret_cast<__m128i*>(bytes + 16 * step);
    const __m128i v = _mm_loadu_si128(at);
    const auto lineFeeds = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineFeed)));
    const auto carriageReturns =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, carriageReturn)));
    bits.lineFeeds |= std::uint64_t{lineFeeds} << (16 * step);
    bits.carriageReturns |= std::uint64_t{carriageReturns} << (16 * step);
    const __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(v, moveLowerToBottom), belowLowerEnd);
    _mm_storeu_si128(at, _mm_sub_epi8(v, _mm_and_si128(lower, caseBit)));
  }
  return bits;
}
#else
GroupBits ScanGroupOf64(char* bytes) { return ScanBytes(bytes, 64); }
#endif

}  // namespace

void BlockIndex::Scan(std::span<char> block) {
  words_ = (block.size() + 63) / 64;
  if (lineFeeds_.size() < words_) lineFeeds_.resize(words_);
  std::uint64_t inner = 0;
  std::uint64_t carriageReturnAtGroupEnd = 0;
  for (std::size_t word = 0; word < words_; ++word) {
    const std::size_t start = 64 * word;
    const std::size_t count = std::min<std::size_t>(64, block.size() - start);
    const GroupBits bits =
        count == 64 ? ScanGroupOf64(block.data() + start) : ScanBytes(block.data() + start, count);
    lineFeeds_[word] = bits.lineFeeds;
    // A CR is harmless when an LF follows it. The group's last byte is
    // checked against the next group's first, or counts at the block's end.
    inner |= carriageReturnAtGroupEnd & ~bits.lineFeeds;
    inner |= bits.carriageReturns & ~(bits.lineFeeds >> 1) & ~(std::uint64_t{1} << 63);
    carriageReturnAtGroupEnd = bits.carriageReturns >> 63;
  }
  innerCarriageReturn_ = (inner | carriageReturnAtGroupEnd) != 0;
}

}  // namespace varnolux
