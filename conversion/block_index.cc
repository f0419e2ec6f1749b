#include "conversion/block_index.h"

#include "platform/processor.h"

// Wider steps on x86 built with SSE2, which every x86-64 build is.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define VARNOLUX_X86_STEPS 1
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

// The bytes of the block after its last whole group of 64.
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

template <bool kUpperCase>
bool ScanInBytes(std::span<char> block, std::uint64_t* lineFeeds) {
  CarriageReturnCheck check;
  for (std::size_t group = 0; group < block.size() / 64; ++group) {
    const GroupBits bits = ScanBytes<kUpperCase>(block.data() + 64 * group, 64);
    lineFeeds[group] = bits.lineFeeds;
    check.Note(bits);
  }
  return ScanTail<kUpperCase>(block, lineFeeds, check);
}

#if VARNOLUX_X86_STEPS
// Adding 128 - 'a' moves a-z to the bottom of the signed range, where one
// signed comparison finds exactly them; their case bit is then taken away.
// The constants are made once, outside the loop over the groups.
template <bool kUpperCase>
bool ScanInSixteens(std::span<char> block, std::uint64_t* lineFeeds) {
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i moveLowerToBottom = _mm_set1_epi8(static_cast<char>(128 - 'a'));
  const __m128i belowLowerEnd = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const __m128i caseBit = _mm_set1_epi8('a' - 'A');
  CarriageReturnCheck check;
  for (std::size_t group = 0; group < block.size() / 64; ++group) {
    GroupBits bits;
    for (int step = 0; step < 4; ++step) {
      auto* const at = reinterpret_cast<__m128i*>(block.data() + 64 * group + 16 * step);
      const __m128i v = _mm_loadu_si128(at);
      const auto lineFeedBits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineFeed)));
      const auto carriageReturnBits =
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, carriageReturn)));
      bits.lineFeeds |= std::uint64_t{lineFeedBits} << (16 * step);
      bits.carriageReturns |= std::uint64_t{carriageReturnBits} << (16 * step);
      if constexpr (kUpperCase) {
        const __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(v, moveLowerToBottom), belowLowerEnd);
        _mm_storeu_si128(at, _mm_sub_epi8(v, _mm_and_si128(lower, caseBit)));
      }
    }
    lineFeeds[group] = bits.lineFeeds;
    check.Note(bits);
  }
  return ScanTail<kUpperCase>(block, lineFeeds, check);
}

// The same in steps of 32 bytes, for processors that have them.
template <bool kUpperCase>
[[gnu::target("avx2")]] bool ScanInThirtyTwos(std::span<char> block, std::uint64_t* lineFeeds) {
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  const __m256i carriageReturn = _mm256_set1_epi8('\r');
  const __m256i moveLowerToBottom = _mm256_set1_epi8(static_cast<char>(128 - 'a'));
  const __m256i belowLowerEnd = _mm256_set1_epi8(static_cast<char>(-128 + 26));
  const __m256i caseBit = _mm256_set1_epi8('a' - 'A');
  CarriageReturnCheck check;
  for (std::size_t group = 0; group < block.size() / 64; ++group) {
    GroupBits bits;
    for (int step = 0; step < 2; ++step) {
      auto* const at = reinterpret_cast<__m256i*>(block.data() + 64 * group + 32 * step);
      const __m256i v = _mm256_loadu_si256(at);
      const auto lineFeedBits =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lineFeed)));
      const auto carriageReturnBits =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, carriageReturn)));
      bits.lineFeeds |= std::uint64_t{lineFeedBits} << (32 * step);
      bits.carriageReturns |= std::uint64_t{carriageReturnBits} << (32 * step);
      if constexpr (kUpperCase) {
        const __m256i lower = _mm256_cmpgt_epi8(belowLowerEnd, _mm256_add_epi8(v, moveLowerToBottom));
        _mm256_storeu_si256(at, _mm256_sub_epi8(v, _mm256_and_si256(lower, caseBit)));
      }
    }
    lineFeeds[group] = bits.lineFeeds;
    check.Note(bits);
  }
  return ScanTail<kUpperCase>(block, lineFeeds, check);
}

// A whole group in one step, with mask registers, for processors with AVX-512BW.
template <bool kUpperCase>
[[gnu::target("avx512bw")]] bool ScanInSixtyFours(std::span<char> block, std::uint64_t* lineFeeds) {
  const __m512i lineFeed = _mm512_set1_epi8('\n');
  const __m512i carriageReturn = _mm512_set1_epi8('\r');
  const __m512i lowerStart = _mm512_set1_epi8('a');
  const __m512i letters = _mm512_set1_epi8(26);
  const __m512i caseBit = _mm512_set1_epi8('a' - 'A');
  CarriageReturnCheck check;
  for (std::size_t group = 0; group < block.size() / 64; ++group) {
    auto* const at = block.data() + 64 * group;
    const __m512i v = _mm512_loadu_si512(at);
    GroupBits bits;
    bits.lineFeeds = _mm512_cmpeq_epi8_mask(v, lineFeed);
    bits.carriageReturns = _mm512_cmpeq_epi8_mask(v, carriageReturn);
    if constexpr (kUpperCase) {
      const __mmask64 lower = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, lowerStart), letters);
      _mm512_storeu_si512(at, _mm512_mask_sub_epi8(v, lower, v, caseBit));
    }
    lineFeeds[group] = bits.lineFeeds;
    check.Note(bits);
  }
  return ScanTail<kUpperCase>(block, lineFeeds, check);
}
#endif

}  // namespace

bool BlockIndex::CanTake(ScanSteps steps) {
  switch (steps) {
    case ScanSteps::kBytes:
      return true;
#if VARNOLUX_X86_STEPS
    case ScanSteps::kSixteenBytes:
      return true;  // SSE2, which this build assumes
    case ScanSteps::kThirtyTwoBytes:
      return ProcessorCanTake(ProcessorSteps::kAvx2);
    case ScanSteps::kSixtyFourBytes:
      return ProcessorCanTake(ProcessorSteps::kAvx512bw);
#endif
    default:
      return false;
  }
}

ScanSteps BlockIndex::WidestSteps() {
  static const ScanSteps widest = CanTake(ScanSteps::kSixtyFourBytes)   ? ScanSteps::kSixtyFourBytes
                                  : CanTake(ScanSteps::kThirtyTwoBytes) ? ScanSteps::kThirtyTwoBytes
                                  : CanTake(ScanSteps::kSixteenBytes)   ? ScanSteps::kSixteenBytes
                                                                        : ScanSteps::kBytes;
  return widest;
}

void BlockIndex::Scan(std::span<char> block, ScanSteps steps, LetterCase letters) {
  words_ = (block.size() + 63) / 64;
  if (lineFeeds_.size() < words_) lineFeeds_.resize(words_);
  if (letters == LetterCase::kUpper)
    ScanInSteps<true>(block, steps);
  else
    ScanInSteps<false>(block, steps);
  word_ = 0;
  pending_ = words_ > 0 ? lineFeeds_[0] : 0;
}

template <bool kUpperCase>
void BlockIndex::ScanInSteps(std::span<char> block, ScanSteps steps) {
  switch (steps) {
#if VARNOLUX_X86_STEPS
    case ScanSteps::kSixtyFourBytes:
      innerCarriageReturn_ = ScanInSixtyFours<kUpperCase>(block, lineFeeds_.data());
      return;
    case ScanSteps::kThirtyTwoBytes:
      innerCarriageReturn_ = ScanInThirtyTwos<kUpperCase>(block, lineFeeds_.data());
      return;
    case ScanSteps::kSixteenBytes:
      innerCarriageReturn_ = ScanInSixteens<kUpperCase>(block, lineFeeds_.data());
      return;
#endif
    default:
      innerCarriageReturn_ = ScanInBytes<kUpperCase>(block, lineFeeds_.data());
  }
}

}  // namespace varnolux
