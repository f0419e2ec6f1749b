// The kernel of every x86-64 processor: 16 bytes a step.
#include <emmintrin.h>

#include "conversion/frame_layout.h"
#include "conversion/kernels/block_scan.h"
#include "conversion/kernels/kernels.h"
#include "conversion/kernels/turn_rows_sse2.h"

namespace varnolux::kernels {
namespace {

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
  return ScanInGroups<kUpperCase>(block, lineFeeds, [&](char* group) {
    GroupBits bits;
    for (int step = 0; step < 4; ++step) {
      auto* const at = reinterpret_cast<__m128i*>(group + 16 * step);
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
    return bits;
  });
}

// Turned into columns in registers and decoded on the way into the frame:
// '0' is a dark pixel, every other character 7. Columns 0 and 17 come out
// whole on the way, where one comparison finds a blank among their bytes.
bool StoreBlmRowsSse2(const char* first, std::size_t stride, std::uint8_t* pixels) {
  int blankEnds = 0;
  turn_rows::StoreColumns(
      [first, stride](int row, int column) {
        return _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(first + static_cast<std::size_t>(row) * stride + column));
      },
      [&blankEnds](int firstColumn, __m128i characters) {
        if (firstColumn == 0 || firstColumn == kColumns - 2) {
          // A byte is blank when the smaller of it and 32, unsigned, is itself.
          const int blank =
              _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(characters, _mm_set1_epi8(' ')), characters));
          blankEnds |= blank & (firstColumn == 0 ? 0x00FF : 0xFF00);  // column 0, or column 17
        }
        return _mm_andnot_si128(_mm_cmpeq_epi8(characters, _mm_set1_epi8('0')), _mm_set1_epi8(7));
      },
      pixels);
  return blankEnds == 0;
}

// A character c from '0' to '?' is the value c - 48 from 0 to 15, which the
// pixel rule shifts right by (depth - 3) mod 32 from depth 3 on, and left by
// 3 - depth below. Two bytes are shifted as one 16-bit lane: a right shift
// brings bits of the upper byte into the lower, which the mask takes away; a
// left shift of at most 3 keeps 15 within its byte.
bool StoreBmlRowsSse2(const char* const* texts, std::uint8_t depth, std::uint8_t* pixels) {
  const bool right = depth >= 3;
  const int shift = right ? (depth - 3) % 32 : 3 - depth;
  const __m128i count = _mm_cvtsi32_si128(shift);
  const __m128i keep = _mm_set1_epi8(static_cast<char>(right ? 0xFF >> shift : 0xFF));
  const __m128i high = _mm_set1_epi8(static_cast<char>(0xF0));
  // The rows are turned into columns as they stand and scaled on the way
  // into the frame; any character outside '0' to '?' fails them all.
  __m128i outside = _mm_setzero_si128();
  turn_rows::StoreColumns(
      [texts](int row, int first) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(texts[row] + first));
      },
      [&](int, __m128i characters) {
        const __m128i values = _mm_sub_epi8(characters, _mm_set1_epi8('0'));
        outside = _mm_or_si128(outside, _mm_and_si128(values, high));
        return right ? _mm_and_si128(_mm_srl_epi16(values, count), keep) : _mm_sll_epi16(values, count);
      },
      pixels);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(outside, _mm_setzero_si128())) == 0xFFFF;
}

}  // namespace

const Kernels kSse2Kernels{Kernel::kSse2, ScanInSixteens<true>, ScanInSixteens<false>, StoreBlmRowsSse2,
                           StoreBmlRowsSse2};

}  // namespace varnolux::kernels
