#include "conversion/fast/bml_frames.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "conversion/fast/frame_run.h"
#include "conversion/fast/word_digits.h"
#include "conversion/movie_bytes.h"
#include "conversion/parse_integer.h"

namespace varnolux {
namespace {

constexpr std::size_t kLongestFront = 15;
constexpr std::size_t kRowText = kColumns;
constexpr std::size_t kTag = kRowTag.size();
constexpr std::size_t kShortestLine = kTag + kRowText;

// The blank bytes (codes 0-32) at the front of a line of at least 16 bytes;
// 16 when there are more.
std::size_t FrontBlanks(const char* line) {
  std::size_t front = 0;
  while (front < 16 && IsBlank(line[front])) ++front;
  return front;
}

// A row line whose row text is its 18 characters after the tag: the line,
// trimmed, begins with the tag, and its row text loses nothing to trimming.
bool IsPlainRow(const char* line, std::size_t length, std::size_t front) {
  return front <= kLongestFront && length >= front + kShortestLine &&
         std::memcmp(line + front, kRowTag.data(), kTag) == 0 && !IsBlank(line[front + kTag]) &&
         !IsBlank(line[front + kTag + kRowText - 1]);
}

std::uint64_t WordAt(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Whether the bytes from the offset differ from the pattern's, which is
// compared in four words or two; nonzero when they do.
template <bool kLong>
std::uint64_t Differs(const char* at, const BytePattern& pattern) {
  std::uint64_t differs = 0;
  for (std::size_t word = 0; word < (kLong ? 4 : 2); ++word)
    differs |= (WordAt(at + pattern.offsets[word]) ^ pattern.expected[word]) & pattern.masks[word];
  return differs;
}

// Whether the bytes from the offset begin with the pattern's.
bool Matches(const char* at, const BytePattern& pattern) {
  return (pattern.Long() ? Differs<true>(at, pattern) : Differs<false>(at, pattern)) == 0;
}

BytePattern PatternOf(const char* bytes, std::size_t length) {
  BytePattern pattern;
  std::memcpy(pattern.bytes.data(), bytes, length);
  pattern.length = length;
  const std::size_t last = length > 8 ? length - 8 : 0;  // the offset of the word that ends the pattern
  if (pattern.Long()) {
    pattern.offsets = {0, 8, length - 16, last};
  } else {
    pattern.offsets = {0, last};
  }
  std::array<unsigned char, 8> counts{};
  std::fill_n(counts.begin(), std::min<std::size_t>(length, 8), 0xFF);
  for (std::size_t word = 0; word < (pattern.Long() ? 4 : 2); ++word) {
    pattern.expected[word] = WordAt(pattern.bytes.data() + pattern.offsets[word]);
    std::memcpy(&pattern.masks[word], counts.data(), sizeof pattern.masks[word]);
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
  return TagOf(Trim({line, length})) == BmlTag::kNone;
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
  shape.digits = digits;
  shape.afterDigits = tag[tagLength - 1] == '\r' ? 3 : 2;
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
[[gnu::always_inline]] inline std::int32_t TagDuration(const char* tag, std::size_t tagLength,
                                                       const BmlFrameShape& shape) {
  const std::size_t end = tagLength - shape.afterDigits;  // of the digits
  if (tagLength < shape.digits + 3 || end > shape.digits + kMostDigits) return -1;
  if (!Matches(tag, shape.tagStart) || tag[end] != '"') return -1;
  return PlainDigitsInWords(tag + shape.digits, end - shape.digits);
}

// Whether the rows from the offset and the line after them have the shape,
// whose row fronts are compared in four words each or in two; the ends of
// the row texts are checked as they are stored.
template <bool kLongRowFront>
bool HasRowsOfShape(const BlockIndex::NearBits& bits, const char* block, std::size_t rows,
                    const BmlFrameShape& shape) {
  if (shape.length == 0 || !shape.lineFeeds.FoundAt(bits, rows)) return false;
  const char* const first = block + rows;
  if (shape.lineAfter != 0 && !Matches(first + kRows * shape.rowStride, shape.after)) return false;
  std::uint64_t differs = 0;
#pragma GCC unroll 8
  for (std::size_t line = 0; line < kRows; ++line)
    differs |= Differs<kLongRowFront>(first + line * shape.rowStride, shape.rowStart);
  return differs == 0;
}

// TakeBmlFrames for a shape whose row fronts are compared in four words each,
// or in two. Stops at a frame whose shape, learnt, is compared otherwise,
// and tells so.
template <bool kLongRowFront>
std::size_t TakeBmlFramesOfFronts(InputFile& input, const BmlPixelTable& pixels, OutputFile& output,
                                  BmlFrameShape& kept, bool& frontsChange) {
  const BlockIndex& index = input.Index();
  const BlockIndex::NearBits bits = index.Near();
  const char* const block = input.Block();
  const Kernels& kernels = index.KernelsInUse();
  return TakeFramesInBlock(
      input, output, kLongestLook,
      [&](std::size_t at, std::uint8_t* record) -> FrameChecked {
        const auto tagLength = static_cast<std::size_t>(std::countr_zero(bits.At(at)));
        const std::size_t rows = at + tagLength + 1;
        const std::int32_t duration = TagDuration(block + at, tagLength, kept);
        if (duration < 0 || !HasRowsOfShape<kLongRowFront>(bits, block, rows, kept))
          return {FrameChecked::kOtherShape};
        StoreFrameTicks(duration, record);
        return {FrameChecked::kTaken, tagLength + 1 + kept.length, kept.lines, rows};
      },
      [&](std::size_t at) {
        if (!LearnShape(index, block, at, kept)) return false;
        frontsChange = kept.rowStart.Long() != kLongRowFront;
        return !frontsChange;
      },
      [&](std::size_t rows, std::uint8_t* record) {
        std::array<const char*, kRows> texts;
        for (std::size_t line = 0; line < kRows; ++line)
          texts[line] = block + rows + line * kept.rowStride + kept.toText;
        return StoreBmlRows(texts, pixels, record + kTickBytes, kernels);
      });
}

}  // namespace

std::size_t TakeBmlFrames(InputFile& input, const BmlPixelTable& pixels, OutputFile& output,
                          BmlFrameShape& shape) {
  if (!MayTakeFramesInBlock(input, output, kLongestLook)) return 0;
  // The shape is kept at hand while the records are stored, and handed back.
  BmlFrameShape kept = shape;
  std::size_t lines = 0;
  for (bool frontsChange = true; frontsChange;) {
    frontsChange = false;
    lines += kept.rowStart.Long() ? TakeBmlFramesOfFronts<true>(input, pixels, output, kept, frontsChange)
                                  : TakeBmlFramesOfFronts<false>(input, pixels, output, kept, frontsChange);
  }
  shape = kept;
  return lines;
}

std::optional<std::int32_t> PlainFrameDuration(std::string_view line) {
  constexpr std::size_t kDigits = 17;  // from the line's start
  if (line.substr(6, 10) != " DURATION=") return std::nullopt;
  const std::string_view window = line.substr(std::min(kDigits, line.size()), kMostDigits + 1);
  const std::size_t quote = window.find('"');
  if (quote == std::string_view::npos) return std::nullopt;
  const std::int32_t duration = PlainDigits(window.substr(0, quote));
  return duration >= 0 ? std::optional(duration) : std::nullopt;
}

bool TakeBmlRowsIntoFrameFile(InputFile& input, const BmlPixelTable& pixels, OutputFile& output) {
  std::array<const char*, kRows> texts;
  if (!TakeBmlRows(input, texts)) return false;
  if (std::uint8_t* const room = output.Room(kPixelBytes)) {
    StoreBmlRows(texts, pixels, room, input.Index().KernelsInUse());
    output.Commit(kPixelBytes);
  } else {
    FrameBuffer frame;
    StoreBmlRows(texts, pixels, frame.pixels.data(), input.Index().KernelsInUse());
    WriteFramePixels(output, frame);
  }
  return true;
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
                  std::uint8_t* record, const Kernels& kernels) {
  // Rows of the characters '0' to '?' are scaled by the kernel sixteen pixels
  // at a step; any other character sends all eight rows through the table.
  // A blank is outside '0' to '?' as well.
  if (kernels.storeBmlRows(texts.data(), pixels.Depth(), record)) return true;
  FrameBuffer frame;
  bool ends = true;
  for (std::size_t row = 0; row < kRows; ++row) {
    StoreBmlRow({texts[row], kColumns}, static_cast<int>(row), pixels, frame);
    ends = ends && !IsBlank(texts[row][0]) && !IsBlank(texts[row][kRowText - 1]);
  }
  std::copy(frame.pixels.begin(), frame.pixels.end(), record);
  return ends;
}

}  // namespace varnolux
