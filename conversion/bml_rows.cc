#include "conversion/bml_rows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include "conversion/turn_rows_sse2.h"
#endif

namespace varnolux {
namespace {

constexpr std::size_t kLongestFront = 15;
constexpr std::size_t kRowText = kColumns;
constexpr std::size_t kTag = 5;  // "<ROW>"
constexpr std::size_t kShortestLine = kTag + kRowText;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The blank bytes (codes 0-32) at the front of a line of at least 16 bytes;
// 16 when there are more.
std::size_t FrontBlanks(const char* line) {
#if defined(__SSE2__)
  // A byte is blank when the smaller of it and 32, unsigned, is itself.
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
  const auto blanks =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(' ')), bytes)));
  return static_cast<std::size_t>(std::countr_one(blanks));
#else
  std::size_t front = 0;
  while (front < 16 && IsBlank(line[front])) ++front;
  return front;
#endif
}

// A row line whose row text is its 18 characters after the tag: the line,
// trimmed, begins with the tag, and its row text loses nothing to trimming.
bool IsPlainRow(const char* line, std::size_t length, std::size_t front) {
  return front <= kLongestFront && length >= front + kShortestLine && std::memcmp(line + front, "<ROW>", kTag) == 0 &&
         !IsBlank(line[front + kTag]) && !IsBlank(line[front + kTag + kRowText - 1]);
}

}  // namespace

bool TakeBmlRows(InputFile& input, std::array<const char*, kRows>& texts) {
  BlockIndex& index = input.Index();
  if (index.HoldsInnerCarriageReturn()) return false;
  const BlockIndex::Mark mark = index.Position();
  std::size_t start = input.Taken();
  for (const char*& text : texts) {
    const std::size_t lineFeed = index.TakeLineFeed();
    // The line must lie in the block, and be long enough to look at its front.
    if (lineFeed == BlockIndex::kNone || lineFeed - start < kShortestLine) break;
    const char* const line = input.Block() + start;
    const std::size_t front = FrontBlanks(line);
    if (!IsPlainRow(line, lineFeed - start, front)) break;
    text = line + front + kTag;
    start = lineFeed + 1;
    if (&text == &texts.back()) {
      input.Take(start - input.Taken());
      input.AtEnd();  // after the last LF, the only end test that may reach the system
      return true;
    }
  }
  index.Restore(mark);
  return false;
}

void StoreBmlRows(const std::array<const char*, kRows>& texts, const BmlPixelTable& pixels, std::uint8_t* record) {
#if defined(__SSE2__)
  // A character c from '0' to '?' is the value c - 48 from 0 to 15, which
  // the pixel rule shifts right by (depth - 3) mod 32 from depth 3 on, and
  // left by 3 - depth below. Two bytes are shifted as one 16-bit lane: a
  // right shift brings bits of the upper byte into the lower, which the mask
  // takes away; a left shift of at most 3 keeps 15 within its byte.
  const std::uint8_t depth = pixels.Depth();
  const bool right = depth >= 3;
  const int shift = right ? (depth - 3) % 32 : 3 - depth;
  const __m128i count = _mm_cvtsi32_si128(shift);
  const __m128i keep = _mm_set1_epi8(static_cast<char>(right ? 0xFF >> shift : 0xFF));
  const __m128i high = _mm_set1_epi8(static_cast<char>(0xF0));
  // The rows are turned into columns as they stand and scaled on the way
  // into the frame; any character outside '0' to '?' sends all eight rows
  // through the table instead.
  __m128i outside = _mm_setzero_si128();
  turn_rows::StoreColumns(
      [&texts](int row, int first) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(texts[static_cast<std::size_t>(row)] + first));
      },
      [&](int, __m128i characters) {
        const __m128i values = _mm_sub_epi8(characters, _mm_set1_epi8('0'));
        outside = _mm_or_si128(outside, _mm_and_si128(values, high));
        return right ? _mm_and_si128(_mm_srl_epi16(values, count), keep) : _mm_sll_epi16(values, count);
      },
      record);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(outside, _mm_setzero_si128())) == 0xFFFF) return;
#endif
  FrameBuffer frame;
  for (std::size_t row = 0; row < kRows; ++row)
    StoreBmlRow({texts[row], kColumns}, static_cast<int>(row), pixels, frame);
  std::copy(frame.pixels.begin(), frame.pixels.end(), record);
}

}  // namespace varnolux
