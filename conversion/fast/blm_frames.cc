#include "conversion/fast/blm_frames.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>

#include "conversion/fast/frame_run.h"
#include "conversion/fast/line_where_it_stands.h"
#include "conversion/fast/word_digits.h"
#include "conversion/frame.h"
#include "conversion/movie_bytes.h"
#include "conversion/parse_integer.h"

namespace varnolux {
namespace {

// The duration of a plain '@' line of the given length before its LF: "@"
// and one to nine digits, and a CR before the LF; -1 for any other line.
std::int32_t PlainFrameLine(const char* line, std::size_t length) {
  if (length < 2 || line[0] != '@') return -1;
  const std::size_t end = line[length - 1] == '\r' ? length - 1 : length;
  return PlainDigits({line + 1, end - 1});
}

constexpr std::size_t kLongestRow = 31;  // so that eight rows and their LF bytes fit in 256 bits
constexpr std::size_t kWords = 4;

// Where the LF bytes of eight rows of one length stand, one bit a byte from
// the first row's start, and which bits the eight rows cover.
struct RunOfRows {
  std::array<std::uint64_t, kWords> lineFeeds{};
  std::array<std::uint64_t, kWords> covered{};
};

constexpr RunOfRows MakeRun(std::size_t length) {
  RunOfRows run;
  const std::size_t stride = length + 1;
  for (std::size_t row = 0; row < kRows; ++row) {
    const std::size_t at = row * stride + length;
    run.lineFeeds[at / 64] |= std::uint64_t{1} << (at % 64);
  }
  for (std::size_t at = 0; at < kRows * stride; ++at) run.covered[at / 64] |= std::uint64_t{1} << (at % 64);
  return run;
}

constexpr auto kRuns = [] {
  std::array<RunOfRows, kLongestRow + 1 - kColumns> runs{};
  for (std::size_t length = kColumns; length <= kLongestRow; ++length)
    runs[length - kColumns] = MakeRun(length);
  return runs;
}();

}  // namespace

BlmLine ReadBlmLineWhereItStands(InputFile& input) {
  const std::size_t lineFeed = input.Index().TakeLineFeed();
  if (lineFeed == BlockIndex::kNone) return {BlmLine::kOther, 0, line_reading::ReadLineBeyondBlock(input)};
  const std::size_t from = input.Taken();
  const char* const line = input.Block() + from;
  const auto takeLine = [&] {
    input.Take(lineFeed + 1 - from);
    input.AtEnd();  // the end test after the LF: only its failure matters
  };
  if (lineFeed == from || (line[0] != '@' && !IsBlank(line[0]))) {
    takeLine();
    return {BlmLine::kPassedOver, 0, {}};
  }
  if (const std::int32_t duration = PlainFrameLine(line, lineFeed - from); duration >= 0) {
    takeLine();
    return {BlmLine::kPlainFrame, duration, {}};
  }
  return {BlmLine::kOther, 0, line_reading::TakeLineInBlock(input, lineFeed)};
}

bool TakeBlmRows(InputFile& input, std::uint8_t* pixels) {
  const BlockIndex& index = input.Index();
  if (index.HoldsInnerCarriageReturn()) return false;
  const std::size_t start = input.Taken();
  if (!index.HoldsBitsFor(start, 1)) return false;
  // The first row gives the length that all must have.
  const std::uint64_t firstBits = index.LineFeedBits(start);
  const auto length = static_cast<std::size_t>(std::countr_zero(firstBits));
  if (length < kColumns || length > kLongestRow) return false;
  const std::size_t stride = length + 1;
  const std::size_t runLength = kRows * stride;
  if (!index.HoldsBitsFor(start, runLength)) return false;
  // One verdict for all eight rows: the LF bytes of the block where the
  // rows' length puts them and nowhere else, and no row's 1st or 18th byte
  // blank; the second half is found as the rows are stored.
  const RunOfRows& run = kRuns[length - kColumns];
  std::uint64_t misplaced = (firstBits ^ run.lineFeeds[0]) & run.covered[0];
  for (std::size_t word = 1; 64 * word < runLength; ++word)
    misplaced |= (index.LineFeedBits(start + 64 * word) ^ run.lineFeeds[word]) & run.covered[word];
  if (misplaced != 0) return false;
  if (!index.KernelsInUse().storeBlmRows(input.Block() + start, stride, pixels)) return false;
  input.Index().TakeLineFeedsBefore(start + runLength);
  input.Take(runLength);
  // After the last LF, the one end test of the eight lines; the index holds a
  // word after the rows, so it finds bytes left in the block, as it would.
  input.AtEnd();
  return true;
}

bool TakeBlmRowsIntoFrameFile(InputFile& input, OutputFile& output) {
  if (std::uint8_t* const room = output.Room(kPixelBytes)) {
    if (!TakeBlmRows(input, room)) return false;
    output.Commit(kPixelBytes);
    return true;
  }
  FrameBuffer frame;
  if (!TakeBlmRows(input, frame.pixels.data())) return false;
  WriteFramePixels(output, frame);
  return true;
}

namespace {

// The longest '@' line taken with its frame: '@', the duration amid blanks,
// a CR.
constexpr std::size_t kLongestFrameLineTaken = 32;
constexpr std::size_t kLongestRowsAndLineAfter = BlmFrameShape::kLongest;
// Bytes of the block that the frame at hand may look at, from its start: the
// longest frame, and a word after it, which the line after the rows may
// reach when the shape is learnt.
constexpr std::size_t kLongestLook = kLongestFrameLineTaken + 1 + kLongestRowsAndLineAfter + 64;

// Reads the shape of the rows and the line after them from the offset on,
// from the LF bytes of the block.
bool LearnShape(const BlockIndex& index, std::size_t rows, BlmFrameShape& shape) {
  shape = {};
  const std::size_t rowLength = index.BytesBeforeLineFeed(rows);
  if (rowLength < kColumns || rowLength > kLongestRow) return false;
  const std::size_t stride = rowLength + 1;
  const std::size_t after = kRows * stride;
  const std::size_t lineAfter = index.BytesBeforeLineFeed(rows + after);
  shape.lineAfter = lineAfter <= 1 ? lineAfter + 1 : 0;
  const std::size_t length = after + shape.lineAfter;
  if (length > kLongestRowsAndLineAfter) return false;
  // Where the LF bytes must stand if all eight rows have the first one's length.
  std::array<std::size_t, kRows + 1> lineFeeds;
  for (std::size_t row = 0; row < kRows; ++row) lineFeeds[row] = row * stride + rowLength;
  lineFeeds[kRows] = length - 1;
  shape.lineFeeds.Set(length, std::span(lineFeeds).first(shape.lineAfter != 0 ? kRows + 1 : kRows));
  shape.stride = stride;
  shape.length = length;
  shape.lines = kRows + (shape.lineAfter != 0 ? 1 : 0);
  return true;
}

// The duration of an '@' line whose digits stand amid blanks, as the rules
// read it: trimmed, the line loses the blanks after the digits (a CR among
// them), and the duration's text, trimmed, those before; -1 for any other.
[[gnu::noinline]] std::int32_t DurationAmidBlanks(const char* line, std::size_t length) {
  return PlainDigits(Trim({line + 1, length - 1}));
}

// The duration of an '@' line of the given length before its LF, of 2 to
// kLongestFrameLineTaken bytes that the block holds with eight bytes after
// them: the rules' duration when they read one to nine plain digits, else -1.
// Most such lines are "@" and the digits, with a CR in a CR LF file.
std::int32_t FrameLineDuration(const char* line, std::size_t length) {
  if (line[0] != '@') return -1;
  const std::size_t end = line[length - 1] == '\r' ? length - 1 : length;
  const std::int32_t duration = PlainDigitsInWords(line + 1, end - 1);
  return duration >= 0 ? duration : DurationAmidBlanks(line, length);
}

}  // namespace

std::size_t TakeBlmFrames(InputFile& input, OutputFile& output, BlmFrameShape& shape) {
  if (!MayTakeFramesInBlock(input, output, kLongestLook)) return 0;
  const BlockIndex& index = input.Index();
  const BlockIndex::NearBits bits = index.Near();
  const char* const block = input.Block();
  const auto storeBlmRows = index.KernelsInUse().storeBlmRows;
  // The shape is kept at hand while the records are stored, and handed back.
  BlmFrameShape kept = shape;
  const std::size_t lines = TakeFramesInBlock(
      input, output, kLongestLook,
      [&](std::size_t at, std::uint8_t* record) -> FrameChecked {
        const auto frameLine = static_cast<std::size_t>(std::countr_zero(bits.At(at)));
        if (frameLine - 2 > kLongestFrameLineTaken - 2) return {};
        const std::size_t rows = at + frameLine + 1;
        if (kept.length == 0 || !kept.lineFeeds.FoundAt(bits, rows)) return {FrameChecked::kOtherShape};
        const std::int32_t duration = FrameLineDuration(block + at, frameLine);
        if (duration < 0) return {};
        // A line of one byte after the rows must not open the next frame.
        if (kept.lineAfter == 2 && block[rows + kept.length - 2] == '@') return {};
        StoreFrameTicks(duration, record);
        return {FrameChecked::kTaken, frameLine + 1 + kept.length, 1 + kept.lines, rows};
      },
      [&](std::size_t at) {
        const auto frameLine = static_cast<std::size_t>(std::countr_zero(bits.At(at)));
        return LearnShape(index, at + frameLine + 1, kept);
      },
      [&](std::size_t rows, std::uint8_t* record) {
        return storeBlmRows(block + rows, kept.stride, record + kTickBytes);
      });
  shape = kept;
  return lines;
}

}  // namespace varnolux
