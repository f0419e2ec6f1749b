// varnolux-frames on a terminal (a pseudo-terminal made for the run): the
// colour modes that the environment picks, and play putting the cursor back
// when it ends and when it is interrupted.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/support/frames_support.h"
#include "tests/support/posix/fifo_fed_once.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

struct TerminalRun {
  int exitStatus = -1;
  std::string output;
  std::chrono::steady_clock::duration sinceInterrupt{};  // from SIGINT to the end
};

using Clock = std::chrono::steady_clock;

// Runs the program on a new terminal with the environment variables given
// ("NAME=value", or "NAME" to unset). With interruptOn, sends SIGINT once
// the output contains it, and interruptAfter more has passed. With
// stallingInput, standard input is a pipe that holds those bytes and stays
// open, instead of the terminal.
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& interruptOn = "",
                          const std::optional<std::string>& stallingInput = std::nullopt,
                          Clock::duration interruptAfter = {}) {
  test_support::ProcessStart start;
  start.program = VARNOLUX_FRAMES;
  start.arguments = arguments;
  start.environment = environment;
  start.onTerminal = true;
  start.standardInput = stallingInput;
  start.standardInputStalls = true;
  start.timeLimit = std::chrono::seconds(20);
  test_support::StartedProcess program(start);
  std::optional<Clock::time_point> interruptedAt;
  if (!interruptOn.empty() && program.WaitForOutput(interruptOn)) {
    std::this_thread::sleep_for(interruptAfter);
    program.Signal(SIGINT);
    interruptedAt = Clock::now();
  }
  const test_support::ProcessResult result = program.Wait();
  TerminalRun run{result.exitStatus, result.standardOutput, {}};
  if (interruptedAt) run.sinceInterrupt = Clock::now() - *interruptedAt;
  return run;
}

class FramesTerminal : public testing::Test {
 protected:
  void SetUp() override {
    test_support::WriteFile(file, test_support::FlatRecord(1, 7) + test_support::FlatRecord(2, 3) +
                                      test_support::FlatRecord(0, 5));
  }
  test_support::TempFolder work;
  const std::string file = work / "f.bin";
};

// A name that holds a terminal's control sequence is shown escaped on the
// terminal, in the summary on standard output and in a message on standard error.
TEST_F(FramesTerminal, ANameIsShownWithItsControlBytesEscaped) {
  const std::string name = work / "a\x1b[2J\x1b]0;title\x07.bin";
  test_support::WriteFile(name, std::string(146, '\0') + "x");
  const TerminalRun run = RunOnTerminal({"info", name}, {"NO_COLOR=1"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.output.find("a\\x1b[2J\\x1b]0;title\\x07.bin"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "no control byte of the name reaches the terminal";
}

TEST_F(FramesTerminal, ShowPicksItsColoursFromTheEnvironment) {
  const struct {
    std::vector<std::string> environment;
    std::vector<std::string> options;
    std::string expected;  // in the output
  } cases[] = {
      {{"COLORTERM=truecolor", "NO_COLOR"}, {}, "\x1b[48;2;"},
      {{"COLORTERM=24bit", "NO_COLOR"}, {}, "\x1b[48;2;"},
      {{"COLORTERM", "NO_COLOR"}, {}, "\x1b[48;5;"},
      {{"COLORTERM=yes", "NO_COLOR="}, {}, "\x1b[48;5;"},
      {{"COLORTERM=truecolor", "NO_COLOR=1"}, {}, "777777777777777777\r\n"},
      {{"COLORTERM=truecolor", "NO_COLOR"}, {"--plain"}, "777777777777777777\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.environment) + testing::PrintToString(c.options));
    std::vector<std::string> arguments{"show"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(file);
    const TerminalRun run = RunOnTerminal(arguments, c.environment);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.output.starts_with("frame 0, 1 ticks (20 ms)\r\n")) << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    const bool coloured = c.expected.starts_with('\x1b');
    EXPECT_EQ(run.output.find("\x1b[") != std::string::npos, coloured);
  }
}

TEST_F(FramesTerminal, PlayDrawsInPlaceAndShowsTheCursorAgainAtTheEnd) {
  const TerminalRun run = RunOnTerminal({"play", file}, {"NO_COLOR=1"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(run.output.starts_with("\x1b[?25l")) << "the cursor hidden first";
  EXPECT_TRUE(run.output.ends_with("\x1b[?25h")) << run.output;
  // Three frames: the second and the third start 10 lines up, over the one before.
  std::size_t ups = 0;
  for (std::size_t at = run.output.find("\x1b[10A"); at != std::string::npos;
       at = run.output.find("\x1b[10A", at + 1))
    ++ups;
  EXPECT_EQ(ups, 2u);
  EXPECT_NE(run.output.find("frame 2, 0 ticks (0 ms)"), std::string::npos);
}

TEST_F(FramesTerminal, CtrlCStopsALoopAndShowsTheCursorAgain) {
  const TerminalRun run =
      RunOnTerminal({"play", "--loop", file}, {"COLORTERM=truecolor", "NO_COLOR"}, "frame 2,");
  EXPECT_EQ(run.exitStatus, 130);
  EXPECT_TRUE(run.output.starts_with("\x1b[?25l"));
  EXPECT_TRUE(run.output.ends_with("\x1b[?25h")) << run.output;
}

TEST_F(FramesTerminal, PlayPlaysAMovieAndAPictureFromTheirFiles) {
  std::string rows;
  for (int r = 0; r < 8; ++r) rows += "<row>012345670123456701</row>\n";
  test_support::WriteFile(work / "m.bml", "<blm bits=\"3\">\n<frame duration=\"100\">\n" + rows + "</blm>\n");
  test_support::WriteFile(work / "bad.bml", "<blm bits=\"3\">\n<frame duration=\"soon\">\n");
  const TerminalRun movie = RunOnTerminal({"play", work / "m.bml"}, {"NO_COLOR=1"});
  EXPECT_EQ(movie.exitStatus, 0);
  EXPECT_NE(movie.output.find("frame 0, 5 ticks (100 ms)"), std::string::npos) << movie.output;
  EXPECT_NE(movie.output.find("012345670123456701"), std::string::npos) << movie.output;
  const TerminalRun failed = RunOnTerminal({"play", work / "bad.bml"}, {"NO_COLOR=1"});
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_NE(failed.output.find("bad.bml:2: error: 'SOON' ist kein g"), std::string::npos) << failed.output;
  EXPECT_EQ(failed.output.find("\x1b[?25l"), std::string::npos) << "the cursor is never touched";
}

TEST_F(FramesTerminal, PlayRunsATextAcrossTheDisplay) {
  const TerminalRun run = RunOnTerminal({"play", "--step", "20", "--text", "I"}, {"NO_COLOR=1"});
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  // 3 columns and 17 dark: 20 frames, the last with the I's right column in the display's first.
  EXPECT_NE(run.output.find("frame 19, 1 tick"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("frame 20,"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("000000000000000007"), std::string::npos) << "the first frame";
  EXPECT_NE(run.output.find("700000000000000000"), std::string::npos) << "the last frame";
}

// Ctrl-C ends play at once wherever it is: waiting for the first frame or
// for the next one from a pipe that stalls (its writer keeps it open and
// writes nothing more), between frames, or waiting to open a named pipe
// again for the next round. The cursor comes back and the status is 130.
// Ctrl-C comes a while after the last frame shows, when the frame's own
// tick is long over and play waits for its input.
TEST_F(FramesTerminal, CtrlCEndsPlayAtOnceWhileItWaitsForInput) {
  const std::string slow = test_support::FlatRecord(3000, 4);  // a minute
  const std::string quick = test_support::FlatRecord(1, 6);
  const struct {
    std::string state;
    std::vector<std::string> arguments;  // "PIPE" is the named pipe's path
    std::string fed;                     // on standard input, or into the named pipe
    bool namedPipe;
    std::string interruptOn;
  } cases[] = {
      {"waiting for the first frame", {"play", "-"}, "", false, "\x1b[?25l"},
      {"waiting for the next frame", {"play", "-"}, quick, false, "frame 0,"},
      {"waiting for a partial frame's rest", {"play", "-"}, quick + quick.substr(0, 70), false, "frame 0,"},
      {"between frames", {"play", "-"}, slow, false, "frame 0,"},
      {"waiting for the pipe's next writer", {"play", "--loop", "PIPE"}, quick, true, "frame 0,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const std::string fifoPath = work / "pipe";
    std::optional<test_support::FifoFedOnce> fifo;
    if (c.namedPipe) fifo.emplace(fifoPath, c.fed);
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments)
      if (argument == "PIPE") argument = fifoPath;

    // The pipe on standard input stalls until the end.
    const TerminalRun run = RunOnTerminal(arguments, {"NO_COLOR=1"}, c.interruptOn,
                                          c.namedPipe ? std::nullopt : std::optional<std::string>(c.fed),
                                          std::chrono::milliseconds(300));
    fifo.reset();
    std::filesystem::remove(fifoPath);

    EXPECT_EQ(run.exitStatus, 130) << run.output;
    EXPECT_TRUE(run.output.ends_with("\x1b[?25h")) << run.output;
    // Nothing else ends the run before the test's own limit of 20 s.
    EXPECT_LT(run.sinceInterrupt, std::chrono::seconds(5));
  }
}

}  // namespace
}  // namespace varnolux
