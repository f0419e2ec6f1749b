// varnolux-convert with its standard output closed, and names that are raw bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "tests/support/long_line_movies.h"
#include "tests/support/run_process.h"
#include "tests/support/sanitizer.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace varnolux {
namespace {

using test_support::TempFolder;
using test_support::WriteFile;

struct Finished {
  int exitStatus = -1;
  std::string standardError;
};

// Reads the child's standard error from the pipe to its end, closes the pipe
// and waits for the child.
Finished GatherStandardError(pid_t pid, int standardError) {
  Finished finished;
  char buffer[4096];
  for (ssize_t n; (n = ::read(standardError, buffer, sizeof buffer)) > 0;)
    finished.standardError.append(buffer, static_cast<std::size_t>(n));
  ::close(standardError);
  int status = 0;
  ::waitpid(pid, &status, 0);
  finished.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return finished;
}

// Runs the converter with descriptor 1 closed (not redirected: closed), and
// gathers its standard error.
Finished RunWithStandardOutputClosed(const std::vector<std::string>& arguments) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, 1);
  std::vector<char*> argv{const_cast<char*>(VARNOLUX_CONVERT)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, VARNOLUX_CONVERT, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    throw std::runtime_error("cannot start the converter");
  }
  return GatherStandardError(pid, pipeFds[0]);
}

// Runs the converter with its address space limited, and gathers its
// standard error (standard output goes to /dev/null).
Finished RunWithAddressSpaceLimit(const std::vector<std::string>& arguments, rlim_t bytes) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<char*> argv{const_cast<char*>(VARNOLUX_CONVERT)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(pipeFds[1], 2);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
    ::execv(VARNOLUX_CONVERT, argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    throw std::runtime_error("fork failed");
  }
  return GatherStandardError(pid, pipeFds[0]);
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
  const Finished finished = RunWithStandardOutputClosed({source.path().string(), "-"});
  EXPECT_EQ(finished.exitStatus, 1);
  EXPECT_EQ(finished.standardError, "a.blm\n-: error: E/A-Fehler 9\nvarnolux-convert: E/A-Fehler 9\n");
}

// A run that writes nothing has nothing to fail on.
TEST(HostileCli, AClosedStandardOutputThatGetsNoFrameIsNoFailure) {
  TempFolder source;
  WriteFile(source / "notes.txt", "no movie\n");
  const Finished finished = RunWithStandardOutputClosed({source.path().string(), "-"});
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
    const Finished finished =
        RunWithAddressSpaceLimit({"-W", source.path().string(), target / "out.bin"}, rlim_t{16} << 20);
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
