// The frame-file reader of varnolux-frames: records found whole and in order
// whatever sizes the reads come in, and files that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "frames/file_error.h"
#include "frames/files.h"
#include "frames/frame_reader.h"
#include "frames/memory_source.h"
#include "tests/support/frames_support.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using frames::FrameReader;
using frames::FrameRecord;
using frames::MemorySource;
using test_support::Record;

// A view of the string's bytes without a copy; the string must outlive it.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// More records than one block holds, so that records straddle the blocks.
TEST(FramesReader, FindsEveryRecordWhateverSizesTheReadsComeIn) {
  constexpr int kFrames = 1000;
  std::string file;
  for (int i = 0; i < kFrames; ++i) {
    // Ticks wrap at 16 bits, e.g. i = 300 gives 78900 - 65536 = 13364.
    file += Record(static_cast<std::uint16_t>(i * 263), [i](int column, int row) {
      if (column == 0 && row == 0) return static_cast<std::uint8_t>(i % 256);
      if (column == 17 && row == 7) return static_cast<std::uint8_t>(i * 3 % 256);
      return std::uint8_t{1};
    });
  }
  // 77 bytes are fewer than one record of 146 (2 tick bytes and 18 * 8 pixels), so they are left
  // over.
  file += std::string(77, '\x05');  // a partial record
  for (const std::size_t readSize :
       {std::size_t{1}, std::size_t{145}, std::size_t{146}, std::size_t{147}, std::size_t{4096}, SIZE_MAX}) {
    SCOPED_TRACE("reads of at most " + std::to_string(readSize) + " bytes");
    // The second argument caps how many bytes each read gives.
    MemorySource source(AsBytes(file), readSize);
    FrameReader reader(source);
    int seen = 0;
    bool allAsWritten = true;
    while (const FrameRecord* record = reader.Next()) {
      allAsWritten &= record->index == static_cast<std::uint64_t>(seen) &&
                      record->offset == 146u * static_cast<std::uint64_t>(seen) &&
                      record->ticks == static_cast<std::uint16_t>(seen * 263) &&
                      record->Pixel(0, 0) == seen % 256 && record->Pixel(17, 7) == seen * 3 % 256 &&
                      record->Pixel(9, 4) == 1;
      ++seen;
    }
    EXPECT_TRUE(allAsWritten);
    EXPECT_EQ(seen, kFrames);
    EXPECT_EQ(reader.Frames(), static_cast<std::uint64_t>(kFrames));
    // Bytes counts the leftover too: 146 * 1000 + 77 = 146077.
    EXPECT_EQ(reader.Bytes(), file.size());
    EXPECT_EQ(reader.TrailingBytes(), 77u);
    EXPECT_EQ(reader.Next(), nullptr) << "the end stays the end";
  }
}

TEST(FramesReader, TicksComeLowByteFirstAndPixelsColumnByColumn) {
  // Byte 2 + 8c + r of the record holds 8c + r, so each pixel names its place.
  const std::string file = std::string("\xCC\x0C", 2) + Record(0, [](int column, int row) {
                                                          // At most 8 * 17 + 7 = 143, so each value fits in a
                                                          // byte.
                                                          return static_cast<std::uint8_t>(8 * column + row);
                                                        }).substr(2);
  MemorySource source(AsBytes(file));
  FrameReader reader(source);
  const FrameRecord* record = reader.Next();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->ticks, 3276);
  // 3276 ticks at 20 ms each.
  EXPECT_EQ(record->Milliseconds(), 65520u);
  for (int column = 0; column < 18; ++column)
    for (int row = 0; row < 8; ++row)
      ASSERT_EQ(record->Pixel(column, row), 8 * column + row) << column << "," << row;
}

TEST(FramesReader, AnEmptyFileHasNoFramesAndNothingLeftOver) {
  MemorySource source({});
  FrameReader reader(source);
  EXPECT_EQ(reader.Next(), nullptr);
  EXPECT_EQ(reader.Frames(), 0u);
  EXPECT_EQ(reader.TrailingBytes(), 0u);
}

// Returns the FileError's message, or an empty string when the file opens; the source is closed
// again at once.
std::string OpenFailure(const std::string& path) {
  try {
    frames::FileSource file(path);
    return "";
  } catch (const frames::FileError& error) {
    return error.what();
  }
}

TEST(FramesReader, FilesThatCannotBeReadSayWhy) {
  test_support::TempFolder work;
  test_support::WriteFile(work / "locked.bin", test_support::FlatRecord(1, 1));
  EXPECT_EQ(OpenFailure(work / "missing.bin"), "no such file");
  // A missing folder in the path gives the same message as a missing file.
  EXPECT_EQ(OpenFailure(work / "missing/a.bin"), "no such file");
  EXPECT_EQ(OpenFailure(work.path().string()), "is a folder");
  EXPECT_EQ(OpenFailure(work / "locked.bin"), "") << "a readable file opens";

  std::filesystem::permissions(work / "locked.bin", std::filesystem::perms::none);
  // The rights of an ordinary user are needed, since the file's permissions alone are not enough
  // to refuse it.
  const test_support::AsOrdinaryUser ordinary;
  if (!ordinary.Active()) GTEST_SKIP() << "no user to take whose rights a file can refuse";
  EXPECT_EQ(OpenFailure(work / "locked.bin"), "permission denied");
}

}  // namespace
}  // namespace varnolux
