// The standard streams as both programs find them: a descriptor 0, 1 or 2
// closed at the start, and a reader that stops reading before the program
// writes (a pipe into head), whatever the parent ignores.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "tests/support/frames_support.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

struct Finished {
  int exitStatus = -1;  // 128 + the signal that ended it
  std::string standardError;
};

struct StreamSetup {
  int closedDescriptor = -1;  // closed (not redirected) in the program
  bool readerGone = false;    // standard output a pipe nobody reads any more
  bool parentIgnoresBrokenPipe = false;
};

// Runs the program; standard input is the null device and standard output
// goes to the null device unless the setup says otherwise.
Finished RunWith(const std::string& program, const std::vector<std::string>& arguments,
                 const StreamSetup& setup) {
  int err[2], out[2];
  if (::pipe2(err, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (setup.readerGone) ::close(out[0]);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    ::signal(SIGPIPE, setup.parentIgnoresBrokenPipe ? SIG_IGN : SIG_DFL);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(setup.readerGone ? out[1] : null, 1);
    ::dup2(err[1], 2);
    if (setup.closedDescriptor >= 0) ::close(setup.closedDescriptor);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(err[1]);
  ::close(out[1]);
  if (!setup.readerGone) ::close(out[0]);
  if (pid < 0) throw std::runtime_error("fork failed");
  Finished finished;
  char buffer[4096];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
    finished.standardError.append(buffer, static_cast<std::size_t>(n));
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  finished.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return finished;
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
    const StreamSetup setup{-1, true, parentIgnores};

    const Finished converter = RunWith(VARNOLUX_CONVERT, {work / "movies", frameFile}, setup);
    EXPECT_EQ(converter.exitStatus, 0);
    EXPECT_EQ(converter.standardError, "");
    EXPECT_EQ(test_support::ReadFile(frameFile), expected);
    std::filesystem::remove(frameFile);

    const Finished viewer = RunWith(VARNOLUX_FRAMES, {"show", "--all", "--plain", work / "f.bin"}, setup);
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
    const Finished empty = RunWith(VARNOLUX_FRAMES, c.arguments, {});
    const Finished closed = RunWith(VARNOLUX_FRAMES, c.arguments, {0, false, false});
    EXPECT_EQ(closed.exitStatus, empty.exitStatus);
    EXPECT_EQ(closed.standardError, empty.standardError);
  }
}

}  // namespace
}  // namespace varnolux
