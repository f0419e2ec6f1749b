#include "conversion/frame_rows.h"

#include <gtest/gtest.h>

namespace varnolux {
namespace {

// Every pixel its own value: row r, column c holds 18 r + c + 1.
std::uint8_t Mark(int column, int row) { return static_cast<std::uint8_t>(18 * row + column + 1); }

TEST(FrameRows, CopyToTurnsTheRowsIntoColumns) {
  FrameRows rows;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column)
      rows.At(row)[static_cast<std::size_t>(column)] = Mark(column, row);
  }
  FrameBuffer frame;
  frame.pixels.fill(0xEE);  // every byte must be written
  rows.CopyTo(frame);
  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row)
      EXPECT_EQ(frame.At(column, row), Mark(column, row)) << "column " << column << ", row " << row;
  }
}

TEST(FrameRows, ARowKeepsItsValuesUntilItIsStoredAgain) {
  FrameRows rows;
  EXPECT_EQ(rows.At(7), FrameRows::Row{});  // fresh rows are dark
  rows.At(3).fill(7);
  FrameBuffer frame;
  rows.CopyTo(frame);
  rows.At(3).fill(1);
  rows.CopyTo(frame);
  for (int column = 0; column < kColumns; ++column) {
    EXPECT_EQ(frame.At(column, 3), 1);
    EXPECT_EQ(frame.At(column, 2), 0);
  }
}

}  // namespace
}  // namespace varnolux
