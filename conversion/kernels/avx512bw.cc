// The block scan a whole group of 64 bytes a step, with mask registers, and
// the row turning eight columns a step, for processors with AVX-512BW.
#include <immintrin.h>

#include "conversion/frame_layout.h"
#include "conversion/kernels/block_scan.h"
#include "conversion/kernels/bml_pixels_by_low_bits.h"
#include "conversion/kernels/kernels.h"
#include "conversion/kernels/turn_rows_avx512bw.h"

namespace varnolux::kernels {
namespace {

template <bool kUpperCase>
[[gnu::target("avx512bw")]] bool ScanInSixtyFours(std::span<char> block, std::uint64_t* lineFeeds) {
  const __m512i lineFeed = _mm512_set1_epi8('\n');
  const __m512i carriageReturn = _mm512_set1_epi8('\r');
  const __m512i lowerStart = _mm512_set1_epi8('a');
  const __m512i letters = _mm512_set1_epi8(26);
  const __m512i caseBit = _mm512_set1_epi8('a' - 'A');
  return ScanInGroups<kUpperCase>(block, lineFeeds, [&](char* at) __attribute__((target("avx512bw"))) {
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

// '0' is a dark pixel, every other character 7. Columns 0 and 17 come out
// whole on the way, where a comparison finds a blank among their bytes.
[[gnu::target("avx512bw")]] bool StoreBlmRows(const char* first, std::size_t stride, std::uint8_t* pixels) {
  const __m512i dark = _mm512_set1_epi8('0');
  const __m512i bright = _mm512_set1_epi8(7);
  const __m512i space = _mm512_set1_epi8(' ');
  __mmask64 blankEnds = 0;
  turn_rows_avx512bw::StoreColumns(
      [first, stride](int row, int column) {
        return _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(first + static_cast<std::size_t>(row) * stride + column));
      },
      [&](int firstColumn, __m512i characters) __attribute__((target("avx512bw"))) {
        if (firstColumn == 0) blankEnds |= _mm512_mask_cmple_epu8_mask(0xFF, characters, space);  // column 0
        if (firstColumn == kColumns - 8)
          blankEnds |= _mm512_mask_cmple_epu8_mask(0xFFull << 56, characters, space);  // column 17
        return _mm512_maskz_mov_epi8(_mm512_cmpneq_epi8_mask(characters, dark), bright);
      },
      pixels);
  return blankEnds == 0;
}

// The characters '0' to '?' are 0x30 to 0x3F: the four high bits of each
// must be 3, and the four low ones pick the pixel from the depth's sixteen,
// one byte shuffle a register.
[[gnu::target("avx512bw")]] bool StoreBmlRows(const char* const* texts, std::uint8_t depth, std::uint8_t* pixels) {
  // In every lane; the mask form, which names no undefined source, keeps
  // GCC 12 from a false warning.
  const __m512i table = _mm512_maskz_broadcast_i32x4(
      0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBmlPixelsByLowBits[depth].data())));
  const __m512i zeroCharacter = _mm512_set1_epi8('0');
  __m512i outside = _mm512_setzero_si512();
  turn_rows_avx512bw::StoreColumns(
      [texts](int row, int first) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(texts[row] + first)); },
      [&](int, __m512i characters) __attribute__((target("avx512bw"))) {
        outside = _mm512_ternarylogic_epi32(outside, characters, zeroCharacter, 0xF6);  // outside | (characters ^ '0')
        return _mm512_shuffle_epi8(table, characters);
      },
      pixels);
  return _mm512_test_epi8_mask(outside, _mm512_set1_epi8(static_cast<char>(0xF0))) == 0;
}

}  // namespace

const Kernels kAvx512bwKernels{Kernel::kAvx512bw, ScanInSixtyFours<true>, ScanInSixtyFours<false>, StoreBlmRows,
                               StoreBmlRows};

}  // namespace varnolux::kernels
