// The block scan in steps of 32 bytes, and the row turning four columns a
// step, for processors with AVX2.
#include <immintrin.h>

#include <array>
#include <cstddef>

#include "conversion/frame_layout.h"
#include "conversion/kernels/avx2_rows.h"
#include "conversion/kernels/block_scan.h"
#include "conversion/kernels/bml_pixel_table.h"
#include "conversion/kernels/kernels.h"
#include "conversion/kernels/turn_rows_avx2.h"
#include "conversion/pixel_rules.h"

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
  return ScanInGroups<kUpperCase>(
      block, lineFeeds, [&](char* group) __attribute__((target("avx2"))) {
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

// '0' is a dark pixel, every other character 7. Columns 0 and 17 come out
// whole on the way, where one comparison finds a blank among their bytes.
[[gnu::target("avx2")]] bool StoreBlmRowsAvx2(const char* first, std::size_t stride, std::uint8_t* pixels) {
  const __m256i dark = _mm256_set1_epi8('0');
  const __m256i bright = _mm256_set1_epi8(7);
  __m256i ends = _mm256_setzero_si256();  // column 0 in bytes 0-7, column 17 in bytes 24-31
  turn_rows_avx2::StoreColumns(
      [first, stride](int row, int column) {
        return _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(first + static_cast<std::size_t>(row) * stride + column));
      },
      [&](int firstColumn, __m256i characters) __attribute__((target("avx2"))) {
        if (firstColumn == 0) ends = characters;
        if (firstColumn == kColumns - 4) ends = _mm256_blend_epi32(ends, characters, 0xC0);
        return _mm256_andnot_si256(_mm256_cmpeq_epi8(characters, dark), bright);
      },
      pixels);
  // A byte is blank when the smaller of it and 32, unsigned, is itself.
  const __m256i blank = _mm256_cmpeq_epi8(_mm256_min_epu8(ends, _mm256_set1_epi8(' ')), ends);
  return (static_cast<std::uint32_t>(_mm256_movemask_epi8(blank)) & 0xFF0000FFu) == 0;
}

// The characters '0' to '?' are 0x30 to 0x3F: the four high bits of each
// must be 3, and the four low ones pick the pixel from the depth's sixteen,
// one byte shuffle a register.
[[gnu::target("avx2")]] bool StoreBmlRowsAvx2(const char* const* texts, std::uint8_t depth,
                                              std::uint8_t* pixels) {
  const __m256i table = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBmlPixelsByLevel[depth].data())));
  const __m256i zeroCharacter = _mm256_set1_epi8('0');
  __m256i outside = _mm256_setzero_si256();
  turn_rows_avx2::StoreColumns(
      [texts](int row, int first) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(texts[row] + first));
      },
      [&](int, __m256i characters) __attribute__((target("avx2"))) {
        outside = _mm256_or_si256(outside, _mm256_xor_si256(characters, zeroCharacter));
        return _mm256_shuffle_epi8(table, characters);
      },
      pixels);
  return _mm256_testz_si256(outside, _mm256_set1_epi8(static_cast<char>(0xF0)));
}

const Kernels kAvx2Kernels{Kernel::kAvx2, ScanInThirtyTwos<true>, ScanInThirtyTwos<false>, StoreBlmRowsAvx2,
                           StoreBmlRowsAvx2};

}  // namespace varnolux::kernels
