// varnolux-frames on inputs that give their bytes only once: a named pipe
// fed once and a pipe on standard input. Every command reads its input once,
// and gives what it gives for a regular file of the same frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "frames/contact_sheet.h"
#include "tests/support/frames_support.h"
#include "tests/support/posix/fifo_fed_once.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::ProcessResult;

// Long enough for any command here on a loaded machine; a program that waits
// for a second feed of its input waits for ever.
constexpr std::chrono::seconds kLimit{20};

// Frames that tell each other apart on every picture: level and ticks per frame.
std::string SomeFrames(int count) {
  std::string frames;
  for (int i = 0; i < count; ++i)
    frames += test_support::Record(static_cast<std::uint16_t>(i + 1), [i](int column, int row) {
      return static_cast<std::uint8_t>((column + row + i) % 8);
    });
  return frames;
}

// Runs varnolux-frames with the bytes on a pipe as its standard input (the
// pipe closed once they are written), killed when it runs past the limit.
ProcessResult RunFedFromPipe(const std::vector<std::string>& arguments, const std::string& standardInput) {
  test_support::ProcessStart start;
  start.program = VARNOLUX_FRAMES;
  start.arguments = arguments;
  start.standardInput = standardInput;
  start.timeLimit = kLimit;
  return test_support::RunProcess(start);
}

struct Outcome {
  ProcessResult run;
  std::string picture;  // the bytes of the output file, when one was made
};

Outcome RunFrames(const std::vector<std::string>& arguments, const std::string& standardInput,
                  const std::string& outName) {
  Outcome outcome{RunFedFromPipe(arguments, standardInput), {}};
  if (!outName.empty() && std::filesystem::exists(outName)) {
    const test_support::Bytes bytes = test_support::ReadFile(outName);
    outcome.picture.assign(bytes.begin(), bytes.end());
    std::filesystem::remove(outName);
  }
  return outcome;
}

void ExpectSame(const Outcome& got, const Outcome& expected) {
  EXPECT_FALSE(got.run.timedOut) << "still running after " << kLimit.count() << " s";
  EXPECT_EQ(got.run.exitStatus, expected.run.exitStatus);
  EXPECT_EQ(got.run.standardOutput, expected.run.standardOutput);
  EXPECT_EQ(got.run.standardError, expected.run.standardError);
  EXPECT_EQ(got.picture, expected.picture) << "the pictures differ";
}

TEST(FramesReadOnce, EveryCommandReadsANamedPipeFedOnceAsItReadsAFile) {
  test_support::TempFolder work;
  const std::string input = work / "in.bin", out = work / "out";
  // Seven frames and a partial record: the warning must come out alike too.
  const std::string frames = SomeFrames(7) + std::string(5, '\x01');
  const struct {
    std::vector<std::string> options;
    bool writesAPicture;
  } commands[] = {
      {{"info"}, false},
      {{"info", "--json"}, false},
      {{"check"}, false},
      {{"show", "--all", "--plain"}, false},
      {{"gif", "--scale", "2"}, true},
      {{"png", "--frame", "3", "--scale", "2"}, true},
      {{"png", "--sheet", "--scale", "2"}, true},
      {{"png", "--sheet", "--columns", "2", "--scale", "1"}, true},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(testing::PrintToString(command.options));
    std::vector<std::string> arguments = command.options;
    arguments.push_back(input);
    if (command.writesAPicture) arguments.push_back(out);
    const std::string outName = command.writesAPicture ? out : "";

    test_support::WriteFile(input, frames);
    const Outcome fromFile = RunFrames(arguments, "", outName);
    ASSERT_FALSE(fromFile.run.timedOut);
    EXPECT_EQ(fromFile.picture.empty(), !command.writesAPicture) << fromFile.run.standardError;
    std::filesystem::remove(input);

    {
      const test_support::FifoFedOnce fifo(input, frames);
      ExpectSame(RunFrames(arguments, "", outName), fromFile);
    }
    std::filesystem::remove(input);
  }
}

TEST(FramesReadOnce, ASheetFromStandardInputShowsEveryFrame) {
  test_support::TempFolder work;
  const std::string input = work / "in.bin", out = work / "sheet.png";
  const std::string frames = SomeFrames(9);
  test_support::WriteFile(input, frames);
  const Outcome fromFile = RunFrames({"png", "--sheet", "--scale", "2", input, out}, "", out);
  ASSERT_EQ(fromFile.run.exitStatus, 0) << fromFile.run.standardError;
  // "/dev/stdin" is opened by its name like any file; "-" is standard input itself.
  for (const std::string name : {"/dev/stdin", "-"}) {
    SCOPED_TRACE(name);
    ExpectSame(RunFrames({"png", "--sheet", "--scale", "2", name, out}, frames, out), fromFile);
  }
}

// All frames are held for a sheet: beyond the bound, a clear refusal and no picture.
TEST(FramesReadOnce, ASheetHoldsAtMostItsBoundOfFrames) {
  test_support::TempFolder work;
  const std::string input = work / "many.bin", out = work / "sheet.png";
  const std::string one = test_support::FlatRecord(1, 5);
  const struct {
    std::uint64_t frames;
    int exitStatus;
    std::string standardError;
  } cases[] = {
      {frames::kSheetMaxFrames, 0, ""},
      {frames::kSheetMaxFrames + 1, 1,
       "varnolux-frames: " + input + ": a sheet of " + std::to_string(frames::kSheetMaxFrames + 1) +
           " frames is more than the " + std::to_string(frames::kSheetMaxFrames) +
           " that one sheet shows; use gif for them all\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    std::string file;
    file.reserve(static_cast<std::size_t>(c.frames) * one.size());
    for (std::uint64_t i = 0; i < c.frames; ++i) file += one;
    test_support::WriteFile(input, file);
    const ProcessResult run = RunFedFromPipe({"png", "--sheet", "--scale", "1", input, out}, "");
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.standardError, c.standardError);
    EXPECT_EQ(std::filesystem::exists(out), c.exitStatus == 0);
    std::filesystem::remove(out);
  }
}

}  // namespace
}  // namespace varnolux
