#include "conversion/fast/bml_frames.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "conversion/fast/frame_run.h"
#include "conversion/movie_bytes.h"
#include "conversion/parse_integer.h"
#include "conversion/read_movie_line.h"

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
  return front <= kLongestFront && length >= front + kShortestLine && std::memcmp(line + front, kRowTag.data(), kTag) == 0 &&
         !IsBlank(line[front + kTag]) && !IsBlank(line[front + kTag + kRowText - 1]);
}

// Whether the bytes from the offset begin with the pattern's; 16 bytes from
// it are read, or 32 for a pattern longer than 16. Eight bytes are compared
// a step, the bytes beyond the pattern's masked away.
bool Matches(const char* at, const BytePattern& pattern) {
  const auto differs = [&](std::size_t word) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at + 8 * word, sizeof bytes);
    return (bytes ^ pattern.words[word]) & pattern.masks[word];
  };
  if (pattern.length <= 16) return (differs(0) | differs(1)) == 0;
  return (differs(0) | differs(1) | differs(2) | differs(3)) == 0;
}

BytePattern PatternOf(const char* bytes, std::size_t length) {
  BytePattern pattern;
  std::memcpy(pattern.bytes.data(), bytes, length);
  pattern.length = length;
  std::array<unsigned char, BytePattern::kLongest> counts{};
  std::fill_n(counts.begin(), length, 0xFF);
  std::memcpy(pattern.words.data(), pattern.bytes.data(), BytePattern::kLongest);
  std::memcpy(pattern.masks.data(), counts.data(), BytePattern::kLongest);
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
  const Kernels& kernels = index.KernelsInUse();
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
    if (!StoreBmlRows(texts, pixels, record + kTickBytes, kernels)) return FrameTaken{};
    return FrameTaken{tagLength + 1 + shape.length, shape.lines};
  });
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
    ends &= !IsBlank(texts[row][0]) & !IsBlank(texts[row][kRowText - 1]);
  }
  std::copy(frame.pixels.begin(), frame.pixels.end(), record);
  return ends;
}

}  // namespace varnolux
