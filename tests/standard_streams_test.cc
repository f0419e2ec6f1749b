// The standard streams as both programs find them: a descriptor 0, 1 or 2
// closed at the start, and a reader that stops reading before the program
// writes (a pipe into head), whatever the parent ignores.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "tests/support/frames_support.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::ProcessResult;

struct StreamSetup {
  bool standardInputClosed = false;  // closed (not redirected) in the program
  bool readerGone = false;           // standard output a pipe nobody reads any more
  bool parentIgnoresBrokenPipe = false;
};

// Runs the program; standard input is the null device and standard output
// is gathered unless the setup says otherwise.
ProcessResult RunWith(const std::string& program, const std::vector<std::string>& arguments,
                      const StreamSetup& setup) {
  test_support::ProcessStart start;
  start.program = program;
  start.arguments = arguments;
  start.standardInputClosed = setup.standardInputClosed;
  if (setup.readerGone) start.standardOutput = test_support::OutputStream::kReaderGone;
  start.ignoresBrokenPipe = setup.parentIgnoresBrokenPipe;
  return test_support::RunProcess(start);
}

constexpr int kEndedByBrokenPipe = 128 + SIGPIPE;

// The converter's log is incidental: a reader that stops costs no frame. The
// viewer's output is what it is for: it ends quietly with its reader, as a
// filter does. Neither takes the parent's disposition for it.
TEST(StandardStreams, AReaderThatStopsEndsTheViewerButNotTheConverter) {
  test_support::TempFolder work;
  std::filesystem::create_directory(work / "movies");
  test_support::WriteFile(work / "movies/a.blm", "@100\n1\n\n\n\n\n\n\n\n");
  std::string frames;
  for (int i = 0; i < 50; ++i) frames += test_support::FlatRecord(1, 3);
  test_support::WriteFile(work / "f.bin", frames);
  const std::string frameFile = work / "out.bin";
  // The frames of a run whose log goes to the null device.
  ASSERT_EQ(RunWith(VARNOLUX_CONVERT, {work / "movies", frameFile}, {}).exitStatus, 0);
  const test_support::Bytes expected = test_support::ReadFile(frameFile);
  std::filesystem::remove(frameFile);

  for (const bool parentIgnores : {false, true}) {
    SCOPED_TRACE(parentIgnores ? "the parent ignores SIGPIPE" : "the parent takes SIGPIPE");
    const StreamSetup setup{false, true, parentIgnores};

    const ProcessResult converter = RunWith(VARNOLUX_CONVERT, {work / "movies", frameFile}, setup);
    EXPECT_EQ(converter.exitStatus, 0);
    EXPECT_EQ(converter.standardError, "");
    EXPECT_EQ(test_support::ReadFile(frameFile), expected);
    std::filesystem::remove(frameFile);

    const ProcessResult viewer =
        RunWith(VARNOLUX_FRAMES, {"show", "--all", "--plain", work / "f.bin"}, setup);
    EXPECT_EQ(viewer.exitStatus, kEndedByBrokenPipe);
    EXPECT_EQ(viewer.standardError, "");
  }
}

// A closed descriptor is taken by the null device before any file is
// opened: a closed standard input reads as an empty one, and no file gets
// the number of a closed standard stream.
TEST(StandardStreams, AClosedStandardInputReadsAsAnEmptyOne) {
  const struct {
    std::vector<std::string> arguments;
  } cases[] = {{{"info", "-"}}, {{"check", "-"}}, {{"show", "--plain", "-"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ProcessResult empty = RunWith(VARNOLUX_FRAMES, c.arguments, {});
    const ProcessResult closed = RunWith(VARNOLUX_FRAMES, c.arguments, {true, false, false});
    EXPECT_EQ(closed.exitStatus, empty.exitStatus);
    EXPECT_EQ(closed.standardError, empty.standardError);
  }
}

}  // namespace
}  // namespace varnolux
