#include "conversion/blm_rows.h"

#include <algorithm>
#include <array>
#include <bit>

#include "conversion/frame.h"

#if defined(__SSE2__)
#include "conversion/turn_rows_sse2.h"
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include "conversion/turn_rows_avx2.h"
#define VARNOLUX_X86_ROWS 1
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

// The eight rows from the first byte not taken, checked against the LF bits
// of the index and turned into columns sixteen bytes at a step, or byte by
// byte without SSE2. Returns the bytes they take with their LF bytes, or 0
// when they do not all have the plain shape.
std::size_t TakeRowsInSixteens(InputFile& input, std::uint8_t* pixels) {
  const BlockIndex& index = input.Index();
  const std::size_t start = input.Taken();
  if (!index.HoldsBitsFor(start, 1)) return 0;
  // The first row gives the length that all must have.
  const std::uint64_t firstBits = index.LineFeedBits(start);
  const auto length = static_cast<std::size_t>(std::countr_zero(firstBits));
  if (length < kColumns || length > kLongestRow) return 0;
  const std::size_t stride = length + 1;
  const std::size_t runLength = kRows * stride;
  if (!index.HoldsBitsFor(start, runLength)) return 0;
  // One verdict for all eight rows: the LF bytes of the block where the
  // rows' length puts them and nowhere else, and no row's 1st or 18th byte
  // blank; the second half is found as the rows are stored.
  const RunOfRows& run = kRuns[length - kColumns];
  std::uint64_t misplaced = (firstBits ^ run.lineFeeds[0]) & run.covered[0];
  for (std::size_t word = 1; 64 * word < runLength; ++word)
    misplaced |= (index.LineFeedBits(start + 64 * word) ^ run.lineFeeds[word]) & run.covered[word];
  if (misplaced != 0) return 0;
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
  if (blankEnds != 0) return 0;
#else
  bool plain = true;
  for (std::size_t row = 0; row < kRows; ++row) plain &= HoldsItsColumns(first + row * stride);
  if (!plain) return 0;
  FrameRows rows;
  for (std::size_t row = 0; row < kRows; ++row) DecodeFullBlmRow(first + row * stride, rows.At(static_cast<int>(row)));
  FrameBuffer frame;
  rows.CopyTo(frame);
  std::copy(frame.pixels.begin(), frame.pixels.end(), pixels);
#endif
  return runLength;
}

#if VARNOLUX_X86_ROWS
// The same verdict and pixels in steps of 32 bytes: each row is loaded whole
// with its LF, which the load itself finds, so the index is not asked. The
// caller makes sure that 32 bytes from each row's start lie in the block.
[[gnu::target("avx2"), gnu::always_inline]] inline std::size_t TurnRowsInThirtyTwos(const char* first,
                                                                                  std::uint8_t* pixels) {
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  __m256i rows[kRows];
  rows[0] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
  const auto firstBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(rows[0], lineFeed)));
  // No LF among the 32 bytes makes the length 32, too long.
  const auto length = static_cast<std::size_t>(std::countr_zero(firstBits));
  if (length < kColumns || length > kLongestRow) return 0;
  const std::size_t stride = length + 1;
  // Each row's LF where the length puts it, and none before it.
  const std::uint32_t expected = std::uint32_t{1} << length;
  const std::uint32_t row = expected | (expected - 1);
  std::uint32_t misplaced = 0;
  for (std::size_t at = 1; at < kRows; ++at) {
    rows[at] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + at * stride));
    const auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(rows[at], lineFeed)));
    misplaced |= (bits & row) ^ expected;
  }
  if (misplaced != 0) return 0;
  __m256i pairs[kRows];
  turn_rows::TurnEight(rows, pairs);
  // Pair 0 holds column 0 in its first 8 bytes and column 17 in its last 8.
  // A byte is blank when the smaller of it and 32, unsigned, is itself.
  const auto blank = static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(pairs[0], _mm256_set1_epi8(' ')), pairs[0])));
  if ((blank & 0xFF0000FFu) != 0) return 0;
  const __m256i zero = _mm256_set1_epi8('0');
  const __m256i bright = _mm256_set1_epi8(7);
  for (int pair = 0; pair < kRows; ++pair) {
    const __m256i decoded = _mm256_andnot_si256(_mm256_cmpeq_epi8(pairs[pair], zero), bright);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + PixelIndex(2 * pair, 0)), _mm256_castsi256_si128(decoded));
    if (pair == 0)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + PixelIndex(kColumns - 2, 0)),
                       _mm256_extracti128_si256(decoded, 1));
  }
  return kRows * stride;
}

[[gnu::target("avx2")]] std::size_t TakeRowsInThirtyTwos(const char* first, std::uint8_t* pixels) {
  return TurnRowsInThirtyTwos(first, pixels);
}

constexpr std::size_t kLongestDurationLine = 11;  // "@", nine digits, a CR

// The duration line at first: its length up to its LF, and the number of its
// one to nine digits, or a length of 0 when it is not such a line.
[[gnu::target("avx2"), gnu::always_inline]] inline UsualFrame UsualDurationLine(const char* first) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
  const auto lineFeeds =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'))));
  const auto length = static_cast<std::size_t>(std::countr_zero(lineFeeds));
  if (first[0] != '@' || length > kLongestDurationLine) return {};
  const std::size_t digitsEnd = first[length - 1] == '\r' ? length - 1 : length;
  if (digitsEnd < 2 || digitsEnd > 10) return {};
  std::int32_t value = 0;
  for (std::size_t at = 1; at < digitsEnd; ++at) {
    const auto digit = static_cast<unsigned char>(first[at] - '0');
    if (digit > 9) return {};
    value = value * 10 + digit;
  }
  return {length, value};
}
#endif

}  // namespace

#if VARNOLUX_X86_ROWS
namespace {

[[gnu::target("avx2")]] UsualFrame TakeUsualFrameInThirtyTwos(InputFile& input, std::uint8_t* record) {
  BlockIndex& index = input.Index();
  const std::size_t start = input.Taken();
  // The duration line, the eight rows' loads and a byte after the empty line.
  constexpr std::size_t kLooksAt = kLongestDurationLine + 1 + kRows * 32 + 1;
  if (index.HoldsInnerCarriageReturn() || !index.HoldsBitsFor(start, kLooksAt)) return {};
  const char* const first = input.Block() + start;
  const UsualFrame duration = UsualDurationLine(first);
  if (duration.lines == 0) return {};
  const std::size_t rowsStart = duration.lines + 1;
  const std::size_t runLength = TurnRowsInThirtyTwos(first + rowsStart, record + kTickBytes);
  if (runLength == 0) return {};
  const std::uint16_t ticks = DurationToTicks(duration.duration);
  record[0] = static_cast<std::uint8_t>(ticks % 256);
  record[1] = static_cast<std::uint8_t>(ticks / 256);
  std::size_t taken = rowsStart + runLength;
  std::size_t lines = 1 + kRows;
  if (first[taken] == '\n') {
    ++taken;
    ++lines;
  }
  index.TakeLineFeedsBefore(start + taken);
  input.Take(taken);
  // The end test after the last LF finds bytes left in the block, as each
  // line's end test before it would.
  input.AtEnd();
  return {lines, duration.duration};
}

}  // namespace
#endif

UsualFrame TakeUsualBlmFrame([[maybe_unused]] InputFile& input, [[maybe_unused]] std::uint8_t* record) {
#if VARNOLUX_X86_ROWS
  if (BlockIndex::WidestSteps() == ScanSteps::kThirtyTwoBytes) return TakeUsualFrameInThirtyTwos(input, record);
#endif
  return {};
}

bool TakeBlmRows(InputFile& input, std::uint8_t* pixels) {
  BlockIndex& index = input.Index();
  if (index.HoldsInnerCarriageReturn()) return false;
  const std::size_t start = input.Taken();
  std::size_t runLength = 0;
#if VARNOLUX_X86_ROWS
  // 32 bytes from the start of each of eight rows of at most 32 bytes; near
  // the block's end the narrower steps, which read no further than the rows.
  if (BlockIndex::WidestSteps() == ScanSteps::kThirtyTwoBytes && index.HoldsBitsFor(start, kRows * 32))
    runLength = TakeRowsInThirtyTwos(input.Block() + start, pixels);
  else
#endif
    runLength = TakeRowsInSixteens(input, pixels);
  if (runLength == 0) return false;
  index.TakeLineFeedsBefore(start + runLength);
  input.Take(runLength);
  // After the last LF, the one end test of the eight lines; the index holds a
  // word after the rows, so it finds bytes left in the block, as it would.
  input.AtEnd();
  return true;
}

}  // namespace varnolux
