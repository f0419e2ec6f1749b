// varnolux-convert with its standard output closed, and names that are raw bytes.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/long_line_movies.h"
#include "tests/support/run_process.h"
#include "tests/support/sanitizer.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::TempFolder;
using test_support::WriteFile;

using test_support::ProcessResult;

// Runs the converter with descriptor 1 closed (not redirected: closed).
ProcessResult RunWithStandardOutputClosed(const std::vector<std::string>& arguments) {
  test_support::ProcessStart start;
  start.program = VARNOLUX_CONVERT;
  start.arguments = arguments;
  start.standardOutput = test_support::OutputStream::kClosed;
  return test_support::RunProcess(start);
}

// Runs the converter with its address space limited.
ProcessResult RunWithAddressSpaceLimit(const std::vector<std::string>& arguments, std::uint64_t bytes) {
  test_support::ProcessStart start;
  start.program = VARNOLUX_CONVERT;
  start.arguments = arguments;
  start.addressSpaceLimit = bytes;
  return test_support::RunProcess(start);
}

using test_support::kUnderAddressSanitizer;

const std::string kOneFrame = "@100\n1\n\n\n\n\n\n\n\n";
// Its record: 5 ticks, column 0 row 0 bright, every other pixel dark.
const test_support::Bytes kOneFrameRecord = [] {
  test_support::Bytes record(146, 0);
  record[0] = 5;
  record[2] = 7;
  return record;
}();

// Frames for a closed standard output fail at their first byte with EBADF;
// the log, on standard error, still shows the movie under way.
TEST(HostileCli, FramesToAClosedStandardOutputFailWithNumber9) {
  TempFolder source;
  WriteFile(source / "a.blm", kOneFrame);
  const ProcessResult finished = RunWithStandardOutputClosed({source.path().string(), "-"});
  EXPECT_EQ(finished.exitStatus, 1);
  EXPECT_EQ(finished.standardError,
            "a.blm\n-: error: cannot write: bad file descriptor\nvarnolux-convert: E/A-Fehler 9\n");
}

// A run that writes nothing has nothing to fail on.
TEST(HostileCli, AClosedStandardOutputThatGetsNoFrameIsNoFailure) {
  TempFolder source;
  WriteFile(source / "notes.txt", "no movie\n");
  const ProcessResult finished = RunWithStandardOutputClosed({source.path().string(), "-"});
  EXPECT_EQ(finished.exitStatus, 0);
  EXPECT_EQ(finished.standardError, "notes.txt\n");
}

// A line of a gibibyte converts within 16 MiB of address space, and so in
// less resident memory, with the frames, messages and exit status that the
// whole line gives. The movies are sparse files; the run reads every byte.
TEST(HostileCli, ALineOfAGibibyteConvertsWithinSixteenMebibytes) {
  if (kUnderAddressSanitizer)
    GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
  const std::uint64_t run = std::uint64_t{1} << 30;
  for (const test_support::LongLineMovie& movie : test_support::LongLineMovies(run)) {
    SCOPED_TRACE(movie.name);
    TempFolder source(test_support::FastTempParent()), target;
    test_support::WriteLongLineMovie(source / movie.name, movie, run);
    const ProcessResult finished =
        RunWithAddressSpaceLimit({"-W", source.path().string(), target / "out.bin"}, std::uint64_t{16} << 20);
    std::string expected;
    for (const test_support::Told& told : movie.told)
      expected +=
          source / movie.name + ":" + std::to_string(told.line) + ": " + told.kind + ": " + told.text + "\n";
    if (!movie.error.empty()) expected += "varnolux-convert: " + movie.error + "\n";
    EXPECT_EQ(finished.standardError, expected);
    EXPECT_EQ(finished.exitStatus, movie.error.empty() ? 0 : 1);
    EXPECT_EQ(test_support::ReadFile(target / "out.bin"), movie.frames);
  }
}

// Name bytes reach the log unchanged, a line feed inside one included.
TEST(HostileCli, NameBytesAreLoggedUnchanged) {
  TempFolder source, target;
  WriteFile(source / "\xff\xfe.blm", kOneFrame);
  WriteFile(source / "a\nb.txt", "");
  const auto result = test_support::RunProcess(VARNOLUX_CONVERT, {source.path().string(), target / "out.bin"},
                                               target.path().string());
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "a\nb.txt\n\xff\xfe.blm\n");
  EXPECT_EQ(test_support::ReadFile(target / "out.bin"), kOneFrameRecord);
}

}  // namespace
}  // namespace varnolux
