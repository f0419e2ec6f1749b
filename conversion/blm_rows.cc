#include "conversion/blm_rows.h"

#include <bit>

namespace varnolux {

#if defined(__SSE2__)
namespace {

constexpr std::size_t kLongestRow = 30;  // so that a row and its LF fit in the 32 bytes looked at
constexpr std::size_t kLookedAt = 32;

// Where the LF bytes of the 32 bytes from a row's start stand, one bit a byte.
std::uint32_t LineFeedsAt(const char* row) {
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, lineFeed))) |
         static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, lineFeed))) << 16;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Neither its first nor its 18th byte is trimmed away.
bool HoldsItsColumns(const char* row) { return !IsBlank(row[0]) & !IsBlank(row[kColumns - 1]); }

}  // namespace

bool TakeBlmRows(InputFile& input, FrameRows& rows) {
  if (input.Index().HoldsInnerCarriageReturn()) return false;
  const char* const first = input.Block() + input.Taken();
  const std::size_t left = input.BlockSize() - input.Taken();
  if (left < kLookedAt) return false;
  // The first row gives the length that all must have.
  const std::uint32_t firstLineFeeds = LineFeedsAt(first);
  if (firstLineFeeds == 0) return false;
  const auto length = static_cast<std::size_t>(std::countr_zero(firstLineFeeds));
  if (length < kColumns || length > kLongestRow) return false;
  const std::size_t stride = length + 1;
  if (left < (kRows - 1) * stride + kLookedAt) return false;
  // Up to its LF a row holds no other LF, and its 1st and 18th bytes are not
  // blank. All eight are looked at before any is decoded, and the verdict is
  // taken once.
  const std::uint32_t upToLineFeed = (std::uint32_t{2} << length) - 1;
  const std::uint32_t lineFeedAtEnd = std::uint32_t{1} << length;
  bool plain = HoldsItsColumns(first);
  for (std::size_t row = 1; row < kRows; ++row) {
    const char* const bytes = first + row * stride;
    plain &= (LineFeedsAt(bytes) & upToLineFeed) == lineFeedAtEnd;
    plain &= HoldsItsColumns(bytes);
  }
  if (!plain) return false;
  for (std::size_t row = 0; row < kRows; ++row) DecodeFullBlmRow(first + row * stride, rows.At(static_cast<int>(row)));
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
