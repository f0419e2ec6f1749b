// The block scan in steps of 32 bytes, for processors with AVX2.
#include <immintrin.h>

#include "conversion/kernels/block_scan.h"
#include "conversion/kernels/kernels.h"
#include "conversion/kernels/sse2_rows.h"

namespace varnolux::kernels {
namespace {

// As the SSE2 scan, two steps a group.
template <bool kUpperCase>
[[gnu::target("avx2")]] bool ScanInThirtyTwos(std::span<char> block, std::uint64_t* lineFeeds) {
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  const __m256i carriageReturn = _mm256_set1_epi8('\r');
  const __m256i moveLowerToBottom = _mm256_set1_epi8(static_cast<char>(128 - 'a'));
  const __m256i belowLowerEnd = _mm256_set1_epi8(static_cast<char>(-128 + 26));
  const __m256i caseBit = _mm256_set1_epi8('a' - 'A');
  return ScanInGroups<kUpperCase>(block, lineFeeds, [&](char* group) __attribute__((target("avx2"))) {
    GroupBits bits;
    for (int step = 0; step < 2; ++step) {
      auto* const at = reinterpret_cast<__m256i*>(group + 32 * step);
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
    return bits;
  });
}

}  // namespace

const Kernels kAvx2Kernels{Kernel::kAvx2, ScanInThirtyTwos<true>, ScanInThirtyTwos<false>, StoreBlmRowsSse2,
                           StoreBmlRowsSse2};

}  // namespace varnolux::kernels
