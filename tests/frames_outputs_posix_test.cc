// Where varnolux-frames writes its pictures and movies: a file is replaced
// whole, keeping its bits and its links; a device, a named pipe and a socket
// are written in place; "-" is standard output; a failure leaves the old file
// whole and nothing beside it. POSIX only (devices, named pipes, sockets).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <future>

#include "tests/support/frames_support.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::RunFrames;
using test_support::TempFolder;

// Each writing command with the frames of f.bin; the output's name comes last.
const std::vector<std::vector<std::string>> kWriters = {{"gif", "f.bin"},
                                                        {"gif", "--pixels", "f.bin"},
                                                        {"png", "f.bin"},
                                                        {"png", "--sheet", "f.bin"},
                                                        {"bml", "f.bin"}};

// Joins the words of a command, each followed by a space, so that {"png", "--sheet", "f.bin"}
// becomes "png --sheet f.bin ". It is used only in SCOPED_TRACE, so that a failure names the
// command it came from.
std::string Label(const std::vector<std::string>& command) {
  std::string label;
  for (const std::string& word : command) label += word + " ";
  return label;
}

// Takes the command by value, so the shared kWriters entry stays as it is. The output name goes
// last, where each command expects it.
std::vector<std::string> WithOutput(std::vector<std::string> command, const std::string& out) {
  command.push_back(out);
  return command;
}

// Turns the file's raw bytes into a string, so EXPECT_EQ can compare binary pictures and print
// both sides when they differ.
std::string Contents(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = test_support::ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

// Sorted so that the check does not depend on directory order. Comparing against a fixed list also
// shows any file left beside the output, and any output that was made under another name.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads all that comes through a file descriptor until its writer closes it.
std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  // The loop ends when read returns 0, at the writer's close, or -1 on an error. Either way the
  // bytes read so far are returned.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

// Each test gets a fresh TempFolder, called work. SetUp fills it with f.bin, made of two records
// from FlatRecord, which every writer in kWriters reads.
class FramesOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::WriteFile(work / "f.bin", test_support::FlatRecord(3, 5) + test_support::FlatRecord(4, 2));
  }
  // The output of the command as a new file of its own, to compare with.
  std::string Expected(const std::vector<std::string>& command) {
    // The reference output is made as a brand-new file in the working folder.
    const auto run = RunFrames(WithOutput(command, "expected.out"), work.path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    const std::string bytes = Contents(work / "expected.out");
    // Removed at once, so the folder listings checked later in each test do not include it.
    std::filesystem::remove(work / "expected.out");
    return bytes;
  }
  TempFolder work;
};

TEST_F(FramesOutputs, AFileIsReplacedWholeWithItsBitsAndThroughItsLinks) {
  for (const auto& command : kWriters) {
    SCOPED_TRACE(Label(command));
    const std::string expected = Expected(command);
    test_support::WriteFile(work / "target.out", "before");
    ::chmod((work / "target.out").c_str(), 0640);
    // create_symlink throws if the name already exists, and the previous writer's pass left the
    // link in place.
    std::filesystem::remove(work / "link.out");
    std::filesystem::create_symlink("target.out", work / "link.out");

    auto run = RunFrames(WithOutput(command, "target.out"), work.path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(Contents(work / "target.out"), expected);
    struct stat info {};
    ASSERT_EQ(::stat((work / "target.out").c_str(), &info), 0);
    // The mask keeps the permission bits, plus setuid, setgid and sticky, and drops the file-type
    // bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "the replaced file's bits";

    // The target is reset to "before", so only a write that follows the link can make it match
    // expected again.
    test_support::WriteFile(work / "target.out", "before");
    run = RunFrames(WithOutput(command, "link.out"), work.path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(std::filesystem::is_symlink(work / "link.out")) << "the link stays";
    EXPECT_EQ(Contents(work / "target.out"), expected) << "its target is replaced";
    // Exactly these three names: nothing temporary is left beside the target, and the link was not
    // replaced by a file of its own.
    EXPECT_EQ(Names(work.path()), (std::vector<std::string>{"f.bin", "link.out", "target.out"}));
  }
}

TEST_F(FramesOutputs, StandardOutputANamedPipeAndASocketAreWrittenInPlace) {
  ASSERT_EQ(::mkfifo((work / "pipe.out").c_str(), 0600), 0);
  // The socket and the named pipe are made once, before the loop, and every writer reuses them.
  // That proves each write left them in place.
  const std::string socketPath = work / "socket.out";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, so the zero-initialised sun_path keeps a terminating zero after the copy.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // A backlog of one is enough, because each writer makes one connection, and it is accepted
  // before the next run.
  ASSERT_EQ(::listen(listener, 1), 0);

  for (const auto& command : kWriters) {
    SCOPED_TRACE(Label(command));
    const std::string expected = Expected(command);

    // "-", and the link of the system that leads to the pipe of standard output.
    for (const std::string out : {"-", "/proc/self/fd/1"}) {
      const auto toStandardOutput = RunFrames(WithOutput(command, out), work.path().string());
      EXPECT_EQ(toStandardOutput.exitStatus, 0) << out << ": " << toStandardOutput.standardError;
      EXPECT_EQ(toStandardOutput.standardOutput, expected) << out;
    }

    // Opening a FIFO blocks until both ends are open, so the reader runs on its own thread.
    // std::launch::async guarantees that thread instead of a deferred call that would never start.
    auto fromPipe = std::async(std::launch::async, [&] {
      const int fd = ::open((work / "pipe.out").c_str(), O_RDONLY);
      std::string bytes = ReadAll(fd);
      ::close(fd);
      return bytes;
    });
    const auto toPipe = RunFrames(WithOutput(command, "pipe.out"), work.path().string());
    EXPECT_EQ(toPipe.exitStatus, 0) << toPipe.standardError;
    // get() waits until the reader sees end-of-file, which comes only when the program closes its
    // end of the pipe.
    EXPECT_EQ(fromPipe.get(), expected);

    // accept blocks until the program connects to socket.out, so it also runs on its own thread.
    auto fromSocket = std::async(std::launch::async, [&] {
      const int fd = ::accept(listener, nullptr, nullptr);
      std::string bytes = ReadAll(fd);
      ::close(fd);
      return bytes;
    });
    const auto toSocket = RunFrames(WithOutput(command, "socket.out"), work.path().string());
    EXPECT_EQ(toSocket.exitStatus, 0) << toSocket.standardError;
    EXPECT_EQ(fromSocket.get(), expected);

    struct stat info {};
    // lstat examines the path itself, not anything it might lead to, so a pipe or socket replaced
    // by a regular file would fail here.
    ASSERT_EQ(::lstat((work / "pipe.out").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the named pipe stays";
    ASSERT_EQ(::lstat(socketPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode)) << "the socket stays";
    EXPECT_EQ(Names(work.path()), (std::vector<std::string>{"f.bin", "pipe.out", "socket.out"}));
  }
  ::close(listener);
}

// Writes to /dev/full fail with ENOSPC. Comparing st_rdev checks that the path is still the same
// character device afterwards.
TEST_F(FramesOutputs, AFullDeviceIsToldWithTheSystemsReason) {
  struct stat before {};
  ASSERT_EQ(::stat("/dev/full", &before), 0);
  for (const auto& command : kWriters) {
    SCOPED_TRACE(Label(command));
    const auto run = RunFrames(WithOutput(command, "/dev/full"), work.path().string());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError, "varnolux-frames: /dev/full: cannot write: no space left on device\n");
    struct stat after {};
    ASSERT_EQ(::stat("/dev/full", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode) && after.st_rdev == before.st_rdev) << "the device stays";
  }
}

TEST_F(FramesOutputs, AFullStandardOutputIsToldWithTheSystemsReason) {
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {"info", "f.bin"}, {"info", "--json", "f.bin"}, {"show", "--all", "f.bin"}}) {
    SCOPED_TRACE(Label(command));
    // With sh -c, the argument after the script becomes $0 and the rest become "$@". exec replaces
    // the shell, so the exit status and standard error seen here are the program's own, with its
    // standard output on /dev/full.
    std::vector<std::string> arguments = {"-c", "exec \"$0\" \"$@\" > /dev/full", VARNOLUX_FRAMES};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const auto run = test_support::RunProcess("/bin/sh", arguments, work.path().string());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError, "varnolux-frames: standard output: cannot write: no space left on device\n");
  }
}

// A file that may grow no larger than 512 bytes (the shell's limit, its signal
// ignored): the write fails half way, and the old file is kept whole.
TEST_F(FramesOutputs, AWriteThatFailsLeavesTheOldFileWholeAndNothingBeside) {
  // Forty records, with the second value cycling through 0 to 7, give output well beyond the
  // 512-byte limit.
  test_support::WriteFile(work / "many.bin", [] {
    std::string frames;
    for (int i = 0; i < 40; ++i) frames += test_support::FlatRecord(1, static_cast<std::uint8_t>(i % 8));
    return frames;
  }());
  for (const auto& command : kWriters) {
    SCOPED_TRACE(Label(command));
    test_support::WriteFile(work / "old.out", "the old output");
    // ulimit -f counts 512-byte blocks. An ignored signal stays ignored across exec, so passing
    // the limit makes write fail with EFBIG ("file too large") instead of killing the program.
    std::vector<std::string> arguments = {"-c", "ulimit -f 1 && trap '' XFSZ && exec \"$0\" \"$@\"",
                                          VARNOLUX_FRAMES};
    // The same commands as kWriters, reading the larger many.bin in place of f.bin.
    for (const std::string& word : command) arguments.push_back(word == "f.bin" ? "many.bin" : word);
    arguments.push_back("old.out");
    const auto run = test_support::RunProcess("/bin/sh", arguments, work.path().string());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError, "varnolux-frames: old.out: cannot write: file too large\n");
    EXPECT_EQ(Contents(work / "old.out"), "the old output");
    // No partial or temporary file remains beside old.out.
    EXPECT_EQ(Names(work.path()), (std::vector<std::string>{"f.bin", "many.bin", "old.out"}));
  }
}

}  // namespace
}  // namespace varnolux
