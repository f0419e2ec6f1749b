// The block scan a whole group of 64 bytes a step, with mask registers, for
// processors with AVX-512BW. The rows are turned as the AVX2 kernel turns
// them: eight columns a step in 512-bit registers measured no faster.
#include <immintrin.h>

#include "conversion/kernels/avx2_rows.h"
#include "conversion/kernels/block_scan.h"
#include "conversion/kernels/kernels.h"

namespace varnolux::kernels {
namespace {

template <bool kUpperCase>
[[gnu::target("avx512bw")]] bool ScanInSixtyFours(std::span<char> block, std::uint64_t* lineFeeds) {
  const __m512i lineFeed = _mm512_set1_epi8('\n');
  const __m512i carriageReturn = _mm512_set1_epi8('\r');
  const __m512i lowerStart = _mm512_set1_epi8('a');
  const __m512i letters = _mm512_set1_epi8(26);
  const __m512i caseBit = _mm512_set1_epi8('a' - 'A');
  return ScanInGroups<kUpperCase>(
      block, lineFeeds, [&](char* at) __attribute__((target("avx512bw"))) {
        const __m512i v = _mm512_loadu_si512(at);
        GroupBits bits;
        bits.lineFeeds = _mm512_cmpeq_epi8_mask(v, lineFeed);
        bits.carriageReturns = _mm512_cmpeq_epi8_mask(v, carriageReturn);
        if constexpr (kUpperCase) {
          const __mmask64 lower = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, lowerStart), letters);
          _mm512_storeu_si512(at, _mm512_mask_sub_epi8(v, lower, v, caseBit));
        }
        return bits;
      });
}

}  // namespace

const Kernels kAvx512bwKernels{Kernel::kAvx512bw, ScanInSixtyFours<true>, ScanInSixtyFours<false>,
                               StoreBlmRowsAvx2, StoreBmlRowsAvx2};

}  // namespace varnolux::kernels
