#include "conversion/bml_rows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "conversion/frame_run.h"
#include "conversion/parse_integer.h"
#include "conversion/read_movie_line.h"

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

// Whether the bytes from the offset begin with the pattern's; 32 bytes from
// it are read.
bool Matches(const char* at, const BytePattern& pattern) {
#if defined(__SSE2__)
  const auto same = [&](int half) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * half));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern.bytes.data() + 16 * half));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) & pattern.masks[static_cast<std::size_t>(half)];
  };
  if (pattern.length <= 16) return same(0) == pattern.masks[0];
  return (same(0) == pattern.masks[0]) & (same(1) == pattern.masks[1]);
#else
  return std::memcmp(at, pattern.bytes.data(), pattern.length) == 0;
#endif
}

BytePattern PatternOf(const char* bytes, std::size_t length) {
  BytePattern pattern;
  std::memcpy(pattern.bytes.data(), bytes, length);
  pattern.length = length;
  for (std::size_t half = 0; half < 2; ++half) {
    const std::size_t bits = length > 16 * half ? std::min<std::size_t>(length - 16 * half, 16) : 0;
    pattern.masks[half] = static_cast<int>((1u << bits) - 1);
  }
  return pattern;
}

constexpr std::string_view kFrameTag = "<FRAME DURATION=\"";
constexpr std::size_t kMostDigits = 9;
// A tag line with its front, nine digits, '"', '>' and a CR.
constexpr std::size_t kLongestTagLine = kLongestFront + kFrameTag.size() + kMostDigits + 3;
constexpr std::size_t kLongestRowsAndLineAfter = BmlFrameShape::kLongest;
// Bytes of the block that the frame at hand may look at, from its start.
constexpr std::size_t kLongestLook = kLongestTagLine + 1 + kLongestRowsAndLineAfter + 64;

// A line, without its LF, that the converter passes over: trimmed, it does
// not begin with a tag it reads.
bool IsPassedOver(const char* line, std::size_t length) {
  const std::string_view text = Trim({line, length});
  return !text.starts_with("<ROW>") && !text.starts_with("<FRAME") && !text.starts_with("<BLM");
}

// Learns the shape from the frame whose tag line begins at the offset.
bool LearnShape(const BlockIndex& index, const char* block, std::size_t at, BmlFrameShape& shape) {
  shape = {};
  const char* const tag = block + at;
  const std::size_t tagLength = index.BytesBeforeLineFeed(at);
  const std::size_t tagFront = FrontBlanks(tag);
  const std::size_t digits = tagFront + kFrameTag.size();
  if (tagFront > kLongestFront || tagLength < digits + 3 || tagLength > kLongestTagLine) return false;
  if (std::memcmp(tag + tagFront, kFrameTag.data(), kFrameTag.size()) != 0) return false;
  const std::size_t rows = at + tagLength + 1;
  const char* const row = block + rows;
  const std::size_t rowLength = index.BytesBeforeLineFeed(rows);
  const std::size_t rowFront = FrontBlanks(row);
  if (rowLength >= 64 || !IsPlainRow(row, rowLength, rowFront)) return false;
  const std::size_t stride = rowLength + 1;
  const std::size_t after = kRows * stride;
  const std::size_t afterLength = index.BytesBeforeLineFeed(rows + after);
  if (afterLength <= BytePattern::kLongest && IsPassedOver(row + after, afterLength)) {
    shape.lineAfter = afterLength + 1;
    shape.after = PatternOf(row + after, afterLength);
  }
  const std::size_t length = after + shape.lineAfter;
  if (length > kLongestRowsAndLineAfter) return false;
  shape.tagFront = tagFront;
  shape.carriageReturns = tag[tagLength - 1] == '\r';
  shape.tagStart = PatternOf(tag, digits);
  shape.rowStride = stride;
  shape.toText = rowFront + kTag;
  shape.rowStart = PatternOf(row, shape.toText);
  // Where the LF bytes stand if all eight rows have the first one's length.
  std::array<std::size_t, kRows + 1> lineFeeds;
  for (std::size_t line = 0; line < kRows; ++line) lineFeeds[line] = line * stride + rowLength;
  lineFeeds[kRows] = length - 1;
  shape.lineFeeds.Set(length, std::span(lineFeeds).first(shape.lineAfter != 0 ? kRows + 1 : kRows));
  shape.length = length;
  shape.lines = 1 + kRows + (shape.lineAfter != 0 ? 1 : 0);
  return true;
}

// The duration of a tag line of the shape, or -1 when it is not one: the
// shape's bytes before the digits, then one to nine digits up to a quote
// where the shape's tag line has it, two bytes before its end (three with a
// CR). What follows the quote is passed over, as in any tag line.
std::int32_t TagDuration(const char* tag, std::size_t tagLength, const BmlFrameShape& shape) {
  const std::size_t digits = shape.tagFront + kFrameTag.size();
  const std::size_t end = tagLength - (shape.carriageReturns ? 3 : 2);  // of the digits
  if (tagLength < digits + 3 || end > digits + kMostDigits) return -1;
  if (!Matches(tag, shape.tagStart) || tag[end] != '"') return -1;
  return PlainDigits({tag + digits, end - digits});
}

// Whether the rows from the offset and the line after them have the shape,
// and their texts, when they do.
bool HasRowsOfShape(const BlockIndex& index, const char* block, std::size_t rows, const BmlFrameShape& shape,
                    std::array<const char*, kRows>& texts) {
  if (shape.length == 0) return false;
  bool plain = shape.lineFeeds.FoundAt(index, rows);
  const char* const first = block + rows;
#pragma GCC unroll 8
  for (std::size_t line = 0; line < kRows; ++line) {
    const char* const row = first + line * shape.rowStride;
    const char* const text = row + shape.toText;
    plain &= Matches(row, shape.rowStart);  // the ends of the texts are checked as they are stored
    texts[line] = text;
  }
  if (shape.lineAfter != 0) plain &= Matches(first + kRows * shape.rowStride, shape.after);
  return plain;
}

}  // namespace

std::size_t TakeBmlFrames(InputFile& input, const BmlPixelTable& pixels, OutputFile& output,
                          BmlFrameShape& shape) {
  const BlockIndex& index = input.Index();
  const char* const block = input.Block();
  return TakeFramesInBlock(input, output, kLongestLook, [&](std::size_t at, std::uint8_t* record) {
    const auto tagLength = static_cast<std::size_t>(std::countr_zero(index.NearLineFeedBits(at)));
    const std::size_t rows = at + tagLength + 1;
    std::array<const char*, kRows> texts;
    std::int32_t duration = TagDuration(block + at, tagLength, shape);
    if (duration < 0 || !HasRowsOfShape(index, block, rows, shape, texts)) {
      if (!LearnShape(index, block, at, shape)) return FrameTaken{};
      duration = TagDuration(block + at, tagLength, shape);
      if (duration < 0 || !HasRowsOfShape(index, block, rows, shape, texts)) return FrameTaken{};
    }
    StoreFrameTicks(duration, record);
    if (!StoreBmlRows(texts, pixels, record + kTickBytes)) return FrameTaken{};
    return FrameTaken{tagLength + 1 + shape.length, shape.lines};
  });
}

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

bool StoreBmlRows(const std::array<const char*, kRows>& texts, const BmlPixelTable& pixels,
                  std::uint8_t* record) {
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
  // A blank is outside '0' to '?' as well.
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(outside, _mm_setzero_si128())) == 0xFFFF) return true;
#endif
  FrameBuffer frame;
  bool ends = true;
  for (std::size_t row = 0; row < kRows; ++row) {
    StoreBmlRow({texts[row], kColumns}, static_cast<int>(row), pixels, frame);
    ends &= !IsBlank(texts[row][0]) & !IsBlank(texts[row][kRowText - 1]);
  }
  std::copy(frame.pixels.begin(), frame.pixels.end(), record);
  return ends;
}

}  // namespace varnolux
