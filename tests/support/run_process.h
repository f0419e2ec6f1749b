#pragma once

// The one way a test starts a program: its arguments, what its standard
// streams are, the limits it runs under, and what it gave.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnolux::test_support {

/// What a standard output or error of a started program is.
enum class OutputStream {
  kCaptured,    // a pipe read into the result
  kClosed,      // no descriptor at all: closed, not redirected
  kReaderGone,  // a pipe whose reader closed it before the start
};

/// How to start a program.
struct ProcessStart {
  std::string program;
  std::vector<std::string> arguments;  // bytes, passed unchanged
  std::string workingFolder;           // empty: this process's own
  /// The bytes on a pipe, closed once they are written; none: the null device.
  std::optional<std::string> standardInput;
  /// The pipe stays open after its bytes until the program ends: a reader
  /// waits for more.
  bool standardInputStalls = false;
  bool standardInputClosed = false;  // instead, no descriptor 0 at all
  OutputStream standardOutput = OutputStream::kCaptured;
  OutputStream standardError = OutputStream::kCaptured;
  /// The program starts with a broken pipe ignored, as a parent that ignores
  /// it hands on; else with the system's default, whatever this process does.
  bool ignoresBrokenPipe = false;
  /// The streams are a new pseudo-terminal, the program's controlling
  /// terminal, whose output is gathered as standard output (standard input
  /// stays the pipe when bytes are given).
  bool onTerminal = false;
  /// Changes to the environment the program gets: "NAME=value" sets, "NAME"
  /// removes.
  std::vector<std::string> environment;
  /// Killed when it runs longer.
  std::optional<std::chrono::milliseconds> timeLimit;
  /// Bytes of address space, where the system can limit them. Left out
  /// under the address sanitizer, whose shadow alone is larger.
  std::uint64_t addressSpaceLimit = 0;
};

/// What a program gave when it ended.
struct ProcessResult {
  int exitStatus = -1;  // 128 + the signal when a signal ended it
  int signal = 0;       // the signal that ended it, if one did
  bool timedOut = false;
  /// Its peak resident size. Where a copy of this process is made to start
  /// it, the copy's pages count too: an upper bound of the program's own.
  long peakKiB = 0;
  std::string standardOutput;
  std::string standardError;
};

/// A program under way; its streams are fed and gathered while the test
/// does other things. One not waited for is killed and waited for at the end.
class StartedProcess {
 public:
  explicit StartedProcess(const ProcessStart& start);
  ~StartedProcess();
  StartedProcess(const StartedProcess&) = delete;
  StartedProcess& operator=(const StartedProcess&) = delete;

  /// Sends the signal (a POSIX signal number) while the program runs.
  void Signal(int signal);
  /// Waits until what the program wrote to its standard output so far holds
  /// the text: false when its output ends first.
  bool WaitForOutput(std::string_view text);
  /// Waits for the end and gives what the program gave; once.
  ProcessResult Wait();

 private:
  struct Child;
  std::unique_ptr<Child> child_;
};

/// Starts the program and waits for it.
ProcessResult RunProcess(const ProcessStart& start);

/// Runs a program with the arguments in the working folder, standard input
/// the null device, and gathers what it printed.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder);

}  // namespace varnolux::test_support
