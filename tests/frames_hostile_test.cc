// varnolux-frames against input made as an attacker would make it, byte by
// byte: each run is a child process under an address-space limit, and its
// peak resident size must stay under 64 MiB. The sizes are chosen so that a
// viewer that holds its frames, its text chunks or its pictures would pass
// the limit many times over; how fast they go is the benchmark's business.
// Also: a named pipe read as a movie, and signals that end an output being
// written. Child processes and POSIX signals, so POSIX only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/support/hostile_files.h"
#include "tests/support/run_process.h"
#include "tests/support/sanitizer.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::ProcessResult;
using test_support::StartedProcess;

constexpr long kLimitKiB = 64 * 1024;
// Far above what a bounded run needs and far below what an unbounded one takes.
constexpr std::uint64_t kAddressSpace = std::uint64_t{1} << 30;

// varnolux-frames under the address-space limit, its output gathered.
test_support::ProcessStart Limited(const std::vector<std::string>& arguments) {
  test_support::ProcessStart start;
  start.program = VARNOLUX_FRAMES;
  start.arguments = arguments;
  start.addressSpaceLimit = kAddressSpace;
  return start;
}

ProcessResult RunLimited(const std::vector<std::string>& arguments) {
  return test_support::RunProcess(Limited(arguments));
}

std::string JsonNumber(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return "?";
  const std::size_t from = at + key.size() + 4;
  return json.substr(from, json.find_first_of(",}", from) - from);
}

class FramesHostile : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = work / name;
    test_support::WriteFile(path, bytes);
    return path;
  }
  test_support::TempFolder work;
};

// Each case would hold about 100 MB or more in a viewer that keeps what it
// reads; every command streams it in a few MiB.
TEST_F(FramesHostile, InputsThatWouldHoldMuchStayUnder64MiBInEveryCommand) {
  if (test_support::kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's own memory would be measured";
  const struct {
    std::string name, bytes;
    std::uint64_t frames;
  } cases[] = {
      // 100 text chunks of 1 MB of text each, in 100 KB.
      {"text.png", hostile::PngWithTextChunks(100, 1 << 20), 1},
      // 400,000 pictures of one pixel, each a frame of 1 tick.
      {"pictures.gif", hostile::GifOfManyPictures(400000), 400000},
      // 600,000 frames of 1 ms, each of 1 tick.
      {"frames.blm", hostile::BlmOfManyFrames(600000), 600000},
      // 1,000 pictures of one pixel on the largest screen taken.
      {"screen.gif", hostile::GifOfTinyPicturesOnAHugeScreen(2048, 1000), 1000},
      // 300,000 graphic control blocks before the one picture.
      {"controls.gif", hostile::GifOfManyExtensions(300000, true), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = Put(c.name, c.bytes);
    const ProcessResult info = RunLimited({"info", "--json", input});
    EXPECT_EQ(info.exitStatus, 0) << info.standardError;
    EXPECT_EQ(JsonNumber(info.standardOutput, "frames"), std::to_string(c.frames)) << info.standardOutput;
    EXPECT_LT(info.peakKiB, kLimitKiB) << "info";
    std::printf("%s: info peak resident %ld KiB\n", c.name.c_str(), info.peakKiB);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"check", input},
          std::vector<std::string>{"show", "--plain", "--frame", std::to_string(c.frames - 1), input},
          std::vector<std::string>{"bml", input, work / "out.bml"},
          std::vector<std::string>{"gif", "--scale", "1", input, work / "out.gif"}}) {
      const ProcessResult run = RunLimited(command);
      EXPECT_EQ(run.exitStatus, 0) << command[0] << ": " << run.standardError;
      EXPECT_LT(run.peakKiB, kLimitKiB) << command[0];
    }
    std::filesystem::remove(input);
  }
}

// The same bytes, from a file and from a named pipe (by its name's extension,
// or told with --as), give the same frames.
TEST_F(FramesHostile, ANamedPipeIsReadAsAMovie) {
  const std::string movie = hostile::BlmOfManyFrames(3);
  const std::string file = Put("movie.blm", movie);
  const ProcessResult fromFile = RunLimited({"info", "--json", file});
  ASSERT_EQ(fromFile.exitStatus, 0);
  ASSERT_EQ(JsonNumber(fromFile.standardOutput, "frames"), "3");
  for (const std::vector<std::string>& how :
       {std::vector<std::string>{"pipe.blm"}, std::vector<std::string>{"pipe.data", "--as", "blm"}}) {
    const std::string pipe = work / how[0];
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::string> arguments{"info", "--json"};
    arguments.insert(arguments.end(), how.begin() + 1, how.end());
    arguments.push_back(pipe);
    StartedProcess child(Limited(arguments));
    {
      std::ofstream writer(pipe, std::ios::binary);  // waits for the reader
      writer << movie;
    }
    const ProcessResult fromPipe = child.Wait();
    EXPECT_EQ(fromPipe.exitStatus, 0) << how[0];
    EXPECT_EQ(fromPipe.standardOutput, fromFile.standardOutput) << how[0];
    std::filesystem::remove(pipe);
  }
}

// An output under way when a signal ends the program leaves no temporary
// file: the program removes it, then ends with the signal's own status.
TEST_F(FramesHostile, ASignalWhileAnOutputIsWrittenLeavesNoTemporaryFile) {
  const std::string record = std::string("\x01\x00", 2) + std::string(144, '\x03');
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const std::string command : {"bml", "gif"}) {
      SCOPED_TRACE(command + " " + std::to_string(signal));
      const std::string pipe = work / "frames.pipe";
      ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
      const std::string out = work / ("out." + command);
      StartedProcess child(Limited({command, pipe, out}));
      std::ofstream writer(pipe, std::ios::binary);  // the input stays open: the output waits for more
      writer << record << std::flush;
      const auto temporaryFiles = [&] {
        int found = 0;
        for (const auto& entry : std::filesystem::directory_iterator(work.path()))
          if (entry.path().filename().string().starts_with(".out.")) ++found;
        return found;
      };
      for (int wait = 0; wait < 500 && temporaryFiles() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(temporaryFiles(), 1) << "the output is under way";
      child.Signal(signal);
      const ProcessResult run = child.Wait();
      writer.close();
      EXPECT_EQ(run.signal, signal);
      EXPECT_EQ(temporaryFiles(), 0);
      EXPECT_FALSE(std::filesystem::exists(out));
      std::filesystem::remove(pipe);
    }
  }
}

}  // namespace
}  // namespace varnolux
