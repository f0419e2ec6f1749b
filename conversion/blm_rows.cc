#include "conversion/blm_rows.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnolux {

#if defined(__SSE2__)
namespace {

constexpr int kShortestRow = kColumns;  // bytes before the LF
constexpr int kLongestRow = 30;         // so that a row and its LF fit in the 32 bytes looked at
constexpr std::size_t kLookedAt = 32;

// The 32 bytes from a row's start: where its LF bytes and its blank bytes
// (codes 0-32) stand, one bit a byte, and its pixels.
struct RowBytes {
  std::uint32_t lineFeeds;
  std::uint32_t blanks;
};

RowBytes LookAt(const char* row, FrameRows::Row& pixels) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16));
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i blank = _mm_set1_epi8(' ');
  const auto bits = [](__m128i low16, __m128i high16) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(low16)) |
           static_cast<std::uint32_t>(_mm_movemask_epi8(high16)) << 16;
  };
  // A byte is blank when the smaller of it and 32, unsigned, is itself.
  const RowBytes bytes{bits(_mm_cmpeq_epi8(low, lineFeed), _mm_cmpeq_epi8(high, lineFeed)),
                       bits(_mm_cmpeq_epi8(_mm_min_epu8(low, blank), low),
                            _mm_cmpeq_epi8(_mm_min_epu8(high, blank), high))};
  // '0' is a dark pixel, every other character 7: columns 0-15, then 16 and 17.
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i seven = _mm_set1_epi8(7);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels.data()), _mm_andnot_si128(_mm_cmpeq_epi8(low, zero), seven));
  const auto last = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_andnot_si128(_mm_cmpeq_epi8(high, zero), seven)));
  pixels[16] = static_cast<std::uint8_t>(last);
  pixels[17] = static_cast<std::uint8_t>(last >> 8);
  return bytes;
}

}  // namespace

bool TakeBlmRows(InputFile& input, FrameRows& rows) {
  if (input.Index().HoldsInnerCarriageReturn()) return false;
  const char* const first = input.Block() + input.Taken();
  const std::size_t left = input.BlockSize() - input.Taken();
  if (left < kLookedAt) return false;
  // The first row gives the length that all must have.
  const RowBytes firstBytes = LookAt(first, rows.At(0));
  if (firstBytes.lineFeeds == 0) return false;
  const int length = std::countr_zero(firstBytes.lineFeeds);
  if (length < kShortestRow || length > kLongestRow) return false;
  const std::size_t stride = static_cast<std::size_t>(length) + 1;
  if (left < 7 * stride + kLookedAt) return false;
  // Up to its LF a row holds no other LF, and its 1st and 18th bytes are not blank.
  const std::uint32_t upToLineFeed = (std::uint32_t{2} << length) - 1;
  const std::uint32_t lineFeedAtEnd = std::uint32_t{1} << length;
  const std::uint32_t mustNotBeBlank = 1u | 1u << (kColumns - 1);
  bool plain = (firstBytes.blanks & mustNotBeBlank) == 0;
  for (int row = 1; row < kRows; ++row) {
    const RowBytes bytes = LookAt(first + static_cast<std::size_t>(row) * stride, rows.At(row));
    plain &= (bytes.lineFeeds & upToLineFeed) == lineFeedAtEnd;
    plain &= (bytes.blanks & mustNotBeBlank) == 0;
  }
  // The rows decoded so far are overwritten when they are read one by one.
  if (!plain) return false;
  const std::size_t end = input.Taken() + kRows * stride;
  input.Index().TakeLineFeedsBefore(end);
  input.Take(kRows * stride);
  input.AtEnd();  // after the last LF, the only end test that may reach the system
  return true;
}
#else
bool TakeBlmRows(InputFile&, FrameRows&) { return false; }
#endif

}  // namespace varnolux
