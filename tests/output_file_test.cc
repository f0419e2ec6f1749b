/*
 * Tests the output file over a file system wrapper that caps the bytes each write takes, fails
 * writes from a chosen call on, counts closes and hands out a chosen standard-output handle. Each
 * test opens the run's output, writes frame records or single bytes, and compares the bytes on
 * disk. Together the tests require that a partial write is resumed, that a failing write keeps
 * what was taken and raises its number, and that written bytes reach the file before an input
 * reads it.
 */
#include "conversion/output_file.h"

#include <gtest/gtest.h>

#include "conversion/conversion_run.h"
#include "conversion/errors.h"
#include "conversion/frame.h"
#include "conversion/input_file.h"
#include "conversion/read_movie_line.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::Bytes;
using test_support::ReadFile;

// Lets the system take at most `limit` bytes a write, and from the write
// numbered `failAt` on (counted from 1) fails or takes nothing.
class StingyFileSystem : public FileSystemWrapper {
 public:
  StingyFileSystem() : FileSystemWrapper(SystemFileSystem()) {}
  int Write(FileHandle file, std::span<const char> bytes, std::size_t* took) override {
    // Every call counts, even a refused one. With limit 1 and failAt 5, bytes 1 to 4 are taken and
    // the fifth byte is the first refused.
    if (++writes >= failAt) {
      *took = 0;
      return failWith;
    }
    // Only the first `limit` bytes reach the inner system, so `took` can be smaller than asked and
    // the caller must write the rest.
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

class OutputFileTest : public testing::Test {
 protected:
  // A failed check may leave the frame file open on the stingy file system,
  // which must let go of it while it still exists.
  ~OutputFileTest() override {
    // Abandon can raise EInOutError, and the destructor must not let it escape.
    try {
      output.Abandon();
    } catch (const EInOutError&) {
    }
  }

  // Members are built in declaration order: destination needs folder, run keeps stingy, and output
  // comes from run. The destructor body runs before any member is destroyed, so Abandon still
  // finds the folder.
  test_support::TempFolder folder;
  const std::string destination = folder / "out.bin";
  StingyFileSystem stingy;
  ConversionRun run{stingy, test_support::TestRunSettings().ioBatchSize};
  OutputFile& output = run.Output();

  void WriteByte(std::uint8_t byte) { output.Write(std::span(&byte, 1)); }
};

TEST_F(OutputFileTest, APartialWriteIsContinued) {
  // With three bytes a write, the record has to be passed over in several calls, yet the file must
  // equal the unbroken record.
  stingy.limit = 3;
  output.Open(destination);
  WriteFrameTicks(output, 1000);
  WriteFramePixels(output, FrameBuffer{});
  output.Close();
  EXPECT_EQ(ReadFile(destination), test_support::FrameRecord(50, std::vector<std::uint8_t>(144, 0)));
}

TEST_F(OutputFileTest, AFailingWriteKeepsWhatTheSystemTookAndRaisesItsNumber) {
  // A failWith of 0 stands for a write that took nothing without an error, which the output
  // reports as kDiskFull. Any other number is passed through as it is.
  const struct { int failWith, number; } cases[] = {{0, kDiskFull}, {28, 28}, {9, 9}};
  for (const auto& c : cases) {
    stingy.limit = 1;  // one byte a write, so the failing write is the fifth byte whatever the batch
    stingy.writes = 0;
    stingy.failAt = 5;
    stingy.failWith = c.failWith;
    output.Open(destination);
    try {
      for (std::uint8_t byte = 1; byte <= 9; ++byte) WriteByte(byte);
      output.Close();
      ADD_FAILURE() << "no error for " << c.failWith;
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Number(), c.number);
      // Abandoning after the failure leaves the output closed, so the next case can open the same
      // file.
      output.Abandon();
    }
    EXPECT_FALSE(output.IsOpen());
    EXPECT_EQ(ReadFile(destination), (Bytes{1, 2, 3, 4}));
  }
}

TEST_F(OutputFileTest, InputSeesEveryByteWrittenBeforeIt) {
  output.Open(destination);
  // The output stays open and unclosed here, so its bytes must already be in the file for the
  // input to read them.
  for (const char c : std::string_view("@20\n")) WriteByte(static_cast<std::uint8_t>(c));
  InputFile input(run.Movies(), destination);
  EXPECT_FALSE(input.AtEnd());
  EXPECT_EQ(ReadMovieLine(input), "@20");
  EXPECT_TRUE(input.AtEnd());
  for (const char c : std::string_view("more")) WriteByte(static_cast<std::uint8_t>(c));
  EXPECT_FALSE(input.AtEnd()) << "bytes written since are in the file";
  EXPECT_EQ(ReadMovieLine(input), "MORE");
  input.Close();
  output.Close();
}

TEST_F(OutputFileTest, TheEmptyNameIsStandardOutputWhichIsNeverClosed) {
  const std::string elsewhere = folder / "stdout.bin";
  FileHandle file = 0;
  ASSERT_EQ(SystemFileSystem().CreateForWriting(elsewhere, &file), 0);
  stingy.standardOutput = file;
  // The empty name opens the wrapper's standard-output handle, here a real file, which the output
  // must not close.
  output.Open("");
  WriteFrameTicks(output, 100);
  output.Close();
  EXPECT_EQ(stingy.closes, 0);
  // This close goes to the real system, not to stingy, so it leaves stingy.closes at 0.
  EXPECT_EQ(SystemFileSystem().Close(file), 0);
  EXPECT_EQ(ReadFile(elsewhere), (Bytes{5, 0}));
}

TEST_F(OutputFileTest, OpeningAgainDiscardsWhatAnEarlierUseLeftOpen) {
  output.Open(destination);
  // The second Open closes the first handle, which shows in the close count, and starts the file
  // empty again.
  output.Open(destination);
  EXPECT_EQ(stingy.closes, 1);
  WriteFrameTicks(output, 20);
  output.Close();
  EXPECT_EQ(ReadFile(destination), (Bytes{1, 0}));
}

TEST(OutputFile, WritingOutsideARunFails) {
  // The output is built directly, outside any run, and is never opened, so Write has no file to go
  // to.
  OutputFile output(SystemFileSystem(), test_support::TestRunSettings().ioBatchSize);
  ASSERT_FALSE(output.IsOpen());
  const std::uint8_t byte = 0;
  EXPECT_THROW(output.Write(std::span(&byte, 1)), EInOutError);
}

}  // namespace
}  // namespace varnolux
