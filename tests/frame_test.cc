/*
 * Checks the frame record: milliseconds become 20 ms ticks from their low 16 bits, a frame's 144
 * pixel bytes lie column by column, and a written record is two tick bytes, low byte first, then
 * those pixels.
 */
#include "conversion/frame.h"

#include <gtest/gtest.h>

#include "conversion/output_file.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::Bytes;

// -20 keeps 65516 in its low 16 bits, and 65516 / 20 rounds down to 3275; 65536 keeps 0 and gives
// 0.
TEST(DurationToTicks, WrapsTheLow16BitsAndRoundsDown) {
  const struct {
    std::int32_t milliseconds;
    std::uint16_t ticks;
  } cases[] = {
      {0, 0},
      {19, 0},
      {20, 1},
      {39, 1},
      {100, 5},
      {250, 12},
      {1000, 50},
      {65535, 3276},
      {65536, 0},
      {65536 + 20, 1},
      {-1, 3276},
      {-20, 3275},
      {2147483647, 3276},
      {-2147483647 - 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DurationToTicks(c.milliseconds), c.ticks) << c.milliseconds;
}

// Pixel (column, row) is byte column × 8 + row, so (1, 0) is byte 8 and (17, 7) is the last, 143.
TEST(FrameBuffer, StoresColumnByColumn) {
  FrameBuffer frame;
  EXPECT_EQ(frame.pixels, (std::array<std::uint8_t, 144>{}));  // a fresh buffer is dark
  frame.At(0, 1) = 1;
  frame.At(1, 0) = 2;
  frame.At(17, 7) = 3;
  EXPECT_EQ(frame.pixels[1], 1);
  EXPECT_EQ(frame.pixels[8], 2);
  EXPECT_EQ(frame.pixels[143], 3);
}

// Two frames: 100 ms with pixels (0,0) and (17,7) lit, then 1000 ms with column 1 lit.
TEST(FrameRecord, WorkedExampleOfTwoFrames) {
  test_support::TempFolder folder;
  const std::string destination = folder / "out.bin";
  OutputFile output(SystemFileSystem(), kDefaultIoBatchSize);
  output.Open(destination);
  FrameBuffer frame;
  frame.At(0, 0) = 7;
  frame.At(17, 7) = 7;
  WriteFrameTicks(output, 100);
  WriteFramePixels(output, frame);
  FrameBuffer second;
  for (int row = 0; row < kRows; ++row) second.At(1, row) = 7;
  WriteFrameTicks(output, 1000);
  WriteFramePixels(output, second);
  output.Close();

  // Two 146-byte records: 5 ticks at 0, pixels (0,0) at 2 and (17,7) at 145; then 50 ticks (0x32)
  // at 146, and column 1 at 148 + 8 to 148 + 15, that is 156 to 163.
  Bytes expected(292, 0);
  expected[0] = 0x05;
  expected[2] = 0x07;
  expected[145] = 0x07;
  expected[146] = 0x32;
  for (int i = 156; i <= 163; ++i) expected[static_cast<std::size_t>(i)] = 0x07;
  EXPECT_EQ(test_support::ReadFile(destination), expected);
}

}  // namespace
}  // namespace varnolux
