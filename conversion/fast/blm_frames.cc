#include "conversion/fast/blm_frames.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>

#include "conversion/frame.h"
#include "conversion/fast/frame_run.h"
#include "conversion/fast/line_where_it_stands.h"
#include "conversion/movie_bytes.h"
#include "conversion/parse_integer.h"

namespace varnolux {
namespace {

// The longest '@' line read in one pass: '@', nine digits and a CR.
constexpr std::size_t kLongestFrameLine = 11;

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
  for (std::size_t length = kColumns; length <= kLongestRow; ++length) runs[length - kColumns] = MakeRun(length);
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

constexpr std::size_t kLongestRowsAndLineAfter = BlmFrameShape::kLongest;
// Bytes of the block that the frame at hand may look at, from its start: the
// longest frame, and a word after it, which the line after the rows may
// reach when the shape is learnt.
constexpr std::size_t kLongestLook = kLongestFrameLine + 1 + kLongestRowsAndLineAfter + 64;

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

bool HasShape(const BlockIndex& index, std::size_t rows, const BlmFrameShape& shape) {
  return shape.length != 0 && shape.lineFeeds.FoundAt(index, rows);
}

// Stores the record of a frame whose '@' line has the given length and whose
// rows have the shape: the duration of "@" and one to nine digits (and a CR
// before the LF), as PlainFrameLine reads it, and rows that TakeBlmRows
// takes; a line after them must not open the next frame.
bool StoreFrame(const char* frame, std::size_t frameLine, const BlmFrameShape& shape, const Kernels& kernels,
                std::uint8_t* record) {
  const std::int32_t duration = PlainFrameLine(frame, frameLine);
  if (duration < 0) return false;
  const char* const rows = frame + frameLine + 1;
  if (shape.lineAfter == 2 && rows[shape.length - 2] == '@') return false;
  if (!kernels.storeBlmRows(rows, shape.stride, record + kTickBytes)) return false;
  StoreFrameTicks(duration, record);
  return true;
}

}  // namespace

std::size_t TakeBlmFrames(InputFile& input, OutputFile& output, BlmFrameShape& shape) {
  const BlockIndex& index = input.Index();
  const char* const block = input.Block();
  const Kernels& kernels = index.KernelsInUse();
  return TakeFramesInBlock(input, output, kLongestLook, [&](std::size_t at, std::uint8_t* record) {
    const auto frameLine = static_cast<std::size_t>(std::countr_zero(index.NearLineFeedBits(at)));
    if (frameLine < 2 || frameLine > kLongestFrameLine) return FrameTaken{};
    const std::size_t rows = at + frameLine + 1;
    if (!HasShape(index, rows, shape) && !(LearnShape(index, rows, shape) && HasShape(index, rows, shape)))
      return FrameTaken{};
    if (!StoreFrame(block + at, frameLine, shape, kernels, record)) return FrameTaken{};
    return FrameTaken{frameLine + 1 + shape.length, 1 + shape.lines};
  });
}

}  // namespace varnolux
