#include "conversion/blm_rows.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include "conversion/turn_rows_sse2.h"
#endif

namespace varnolux {
namespace {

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

#if !defined(__SSE2__)
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Neither its first nor its 18th byte is trimmed away.
bool HoldsItsColumns(const char* row) { return !IsBlank(row[0]) & !IsBlank(row[kColumns - 1]); }
#endif

}  // namespace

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
  const char* const first = input.Block() + start;
#if defined(__SSE2__)
  // Turned into columns in registers and decoded on the way into the frame:
  // '0' is a dark pixel, every other character 7. Columns 0 and 17 come out
  // whole on the way, where one comparison finds a blank among their bytes.
  int blankEnds = 0;
  turn_rows::StoreColumns(
      [first, stride](int row, int column) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + static_cast<std::size_t>(row) * stride + column));
      },
      [&blankEnds](int firstColumn, __m128i characters) {
        if (firstColumn == 0 || firstColumn == kColumns - 2) {
          // A byte is blank when the smaller of it and 32, unsigned, is itself.
          const int blank = _mm_movemask_epi8(
              _mm_cmpeq_epi8(_mm_min_epu8(characters, _mm_set1_epi8(' ')), characters));
          blankEnds |= blank & (firstColumn == 0 ? 0x00FF : 0xFF00);  // column 0, or column 17
        }
        return _mm_andnot_si128(_mm_cmpeq_epi8(characters, _mm_set1_epi8('0')), _mm_set1_epi8(7));
      },
      pixels);
  if (blankEnds != 0) return false;
#else
  bool plain = true;
  for (std::size_t row = 0; row < kRows; ++row) plain &= HoldsItsColumns(first + row * stride);
  if (!plain) return false;
  FrameRows rows;
  for (std::size_t row = 0; row < kRows; ++row) DecodeFullBlmRow(first + row * stride, rows.At(static_cast<int>(row)));
  FrameBuffer frame;
  rows.CopyTo(frame);
  std::copy(frame.pixels.begin(), frame.pixels.end(), pixels);
#endif
  input.Index().TakeLineFeedsBefore(start + runLength);
  input.Take(runLength);
  // After the last LF, the one end test of the eight lines; the index holds a
  // word after the rows, so it finds bytes left in the block, as it would.
  input.AtEnd();
  return true;
}

}  // namespace varnolux
