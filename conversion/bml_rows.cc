#include "conversion/bml_rows.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

}  // namespace varnolux
