#include "conversion/output_file.h"

#include <gtest/gtest.h>

#include "conversion/errors.h"
#include "conversion/frame.h"
#include "conversion/input_file.h"
#include "conversion/io_batch.h"
#include "conversion/read_movie_line.h"
#include "tests/test_support.h"

namespace varnolux {
namespace {

using testing::Bytes;
using testing::ReadFile;

// Lets the system take at most `limit` bytes a write, and from the write
// numbered `failAt` on (counted from 1) fails or takes nothing.
class StingyFileSystem : public FileSystemWrapper {
 public:
  StingyFileSystem() : FileSystemWrapper(SystemFileSystem()) {}
  int Write(FileHandle file, std::span<const char> bytes, std::size_t* took) override {
    if (++writes >= failAt) {
      *took = 0;
      return failWith;
    }
    return FileSystemWrapper::Write(file, bytes.first(std::min(bytes.size(), limit)), took);
  }
  int Close(FileHandle file) override {
    ++closes;
    return FileSystemWrapper::Close(file);
  }
  FileHandle StandardOutput() override { return standardOutput; }

  std::size_t limit = SIZE_MAX;
  int writes = 0, closes = 0;
  int failAt = INT_MAX, failWith = 0;
  FileHandle standardOutput = 1;
};

class OutputFileTest : public ::testing::Test {
 protected:
  // A failed check may leave the frame file open on the stingy file system,
  // which must let go of it while it still exists.
  ~OutputFileTest() override {
    try {
      TheOutputFile().Abandon();
    } catch (const EInOutError&) {
    }
  }

  testing::TempFolder folder;
  const std::string destination = folder / "out.bin";
  StingyFileSystem stingy;
  ScopedFileSystem scoped{stingy};
};

TEST_F(OutputFileTest, APartialWriteIsContinued) {
  stingy.limit = 3;
  OpenOutputFile(destination);
  WriteFrameTicks(1000);
  WriteFramePixels(FrameBuffer{});
  CloseOutputFile();
  EXPECT_EQ(ReadFile(destination), testing::FrameRecord(50, std::vector<std::uint8_t>(144, 0)));
}

TEST_F(OutputFileTest, AFailingWriteKeepsWhatTheSystemTookAndRaisesItsNumber) {
  const struct { int failWith, number; } cases[] = {{0, kDiskFull}, {28, 28}, {9, 9}};
  for (const auto& c : cases) {
    stingy.limit = 1;  // one byte a write, so the failing write is the fifth byte whatever the batch
    stingy.writes = 0;
    stingy.failAt = 5;
    stingy.failWith = c.failWith;
    OpenOutputFile(destination);
    try {
      for (std::uint8_t byte = 1; byte <= 9; ++byte) WriteOutputByte(byte);
      CloseOutputFile();
      ADD_FAILURE() << "no error for " << c.failWith;
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Number(), c.number);
      TheOutputFile().Abandon();
    }
    EXPECT_FALSE(TheOutputFile().IsOpen());
    EXPECT_EQ(ReadFile(destination), (Bytes{1, 2, 3, 4}));
  }
}

TEST_F(OutputFileTest, InputSeesEveryByteWrittenBeforeIt) {
  OpenOutputFile(destination);
  for (const char c : std::string_view("@20\n")) WriteOutputByte(static_cast<std::uint8_t>(c));
  InputFile input(destination);
  EXPECT_FALSE(input.AtEnd());
  EXPECT_EQ(ReadMovieLine(input), "@20");
  EXPECT_TRUE(input.AtEnd());
  for (const char c : std::string_view("more")) WriteOutputByte(static_cast<std::uint8_t>(c));
  EXPECT_FALSE(input.AtEnd()) << "bytes written since are in the file";
  EXPECT_EQ(ReadMovieLine(input), "MORE");
  input.Close();
  CloseOutputFile();
}

TEST_F(OutputFileTest, TheEmptyNameIsStandardOutputWhichIsNeverClosed) {
  const std::string elsewhere = folder / "stdout.bin";
  FileHandle file = 0;
  ASSERT_EQ(SystemFileSystem().CreateForWriting(elsewhere, &file), 0);
  stingy.standardOutput = file;
  OpenOutputFile("");
  WriteFrameTicks(100);
  CloseOutputFile();
  EXPECT_EQ(stingy.closes, 0);
  EXPECT_EQ(SystemFileSystem().Close(file), 0);
  EXPECT_EQ(ReadFile(elsewhere), (Bytes{5, 0}));
}

TEST_F(OutputFileTest, OpeningAgainDiscardsWhatAnEarlierUseLeftOpen) {
  OpenOutputFile(destination);
  OpenOutputFile(destination);
  EXPECT_EQ(stingy.closes, 1);
  WriteFrameTicks(20);
  CloseOutputFile();
  EXPECT_EQ(ReadFile(destination), (Bytes{1, 0}));
}

TEST(OutputFile, WritingOutsideARunFails) {
  ASSERT_FALSE(TheOutputFile().IsOpen());
  EXPECT_THROW(WriteOutputByte(0), EInOutError);
}

}  // namespace
}  // namespace varnolux
