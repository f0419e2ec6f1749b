/*
 * Test helpers that convert a movie held in memory: ConvertMovie writes the text to a temporary
 * file, converts it and returns the frame bytes with any failure kept. ExpectSameAtEveryBatchSize
 * repeats that under several batch sizes set through ScopedIoBatchSize, and the other helpers
 * build random movies and expected frames.
 */
#include "tests/support/movie_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace varnolux::test_support {

// The old value is saved before the change, so nested scopes restore in reverse order.
ScopedIoBatchSize::ScopedIoBatchSize(std::size_t bytes) : previous_(TestRunSettings().ioBatchSize) {
  TestRunSettings().ioBatchSize = bytes;
}

ScopedIoBatchSize::~ScopedIoBatchSize() { TestRunSettings().ioBatchSize = previous_; }

ConversionOutcome ConvertMovie(MovieConverter convert, std::string_view movie) {
  TempFolder folder;
  const std::string moviePath = folder / "movie";
  const std::string framePath = folder / "frames.bin";
  WriteFile(moviePath, movie);
  ConversionOutcome outcome;
  KeepFailure(outcome, [&] { ConvertOne(convert, moviePath, framePath); });
  outcome.frames = ReadFile(framePath);
  return outcome;
}

void ExpectSameAtEveryBatchSize(MovieConverter convert, std::string_view movie) {
  ConversionOutcome oneByOne;
  {
    const ScopedIoBatchSize batchSize(1);
    oneByOne = ConvertMovie(convert, movie);
  }
  // 4096: blocks and batches that end inside runs of frames taken at once.
  for (const std::size_t batch :
       {std::size_t{2}, std::size_t{7}, std::size_t{146}, std::size_t{4096}, kDefaultIoBatchSize}) {
    const ScopedIoBatchSize batchSize(batch);
    const ConversionOutcome outcome = ConvertMovie(convert, movie);
    EXPECT_EQ(outcome.frames, oneByOne.frames) << "batch " << batch;
    EXPECT_EQ(outcome.error, oneByOne.error) << "batch " << batch;
    EXPECT_EQ(outcome.errorNumber, oneByOne.errorNumber) << "batch " << batch;
  }
}

std::string RandomMovie(std::mt19937& random, std::span<const std::string> lines,
                        std::span<const std::string> failingLines) {
  const std::string_view ends[] = {"\n", "\n", "\n", "\n", "\r\n", "\r\n", "\r", ""};
  // count is 0 to 59 and the loop runs count + 1 times, giving 1 to 60 lines. One draw in four
  // puts failingAt within 0..count; otherwise it is count + 1, which no line reaches.
  const auto count = random() % 60;
  const auto failingAt = random() % 4 == 0 ? random() % (count + 1) : count + 1;
  std::string movie;
  for (std::size_t line = 0; line <= count; ++line) {
    movie +=
        line == failingAt ? failingLines[random() % failingLines.size()] : lines[random() % lines.size()];
    movie += ends[random() % std::size(ends)];
  }
  return movie;
}

// Pixels go out column by column, eight to a column: row 2 of column 1 lands at index 1 * 8 + 2 =
// 10.
Bytes FrameOfRows(std::uint16_t ticks, const PixelRows& rows) {
  std::vector<std::uint8_t> pixels;
  for (std::size_t column = 0; column < 18; ++column)
    for (std::size_t row = 0; row < 8; ++row) pixels.push_back(rows[row][column]);
  return FrameRecord(ticks, pixels);
}

PixelRows DigitRows(const std::array<std::string_view, 8>& rows) {
  PixelRows values{};
  for (std::size_t row = 0; row < 8; ++row) {
    EXPECT_EQ(rows[row].size(), 18u) << "row " << row;
    // A short row stops at its end, and the rest of that row stays 0 from values{}.
    for (std::size_t column = 0; column < 18 && column < rows[row].size(); ++column)
      values[row][column] = static_cast<std::uint8_t>(rows[row][column] - '0');
  }
  return values;
}

}  // namespace varnolux::test_support
