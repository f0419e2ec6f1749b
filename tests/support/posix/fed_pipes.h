#pragma once

// Inputs that give their bytes only once, for the tests of varnolux-frames:
// a named pipe fed once, as `writer > fifo` feeds it, and a child process
// whose standard input is a pipe.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace varnolux::test_support {

/// A named pipe at the path, made here, that a thread of its own feeds once:
/// it opens the pipe as soon as a reader has, writes the bytes and closes
/// it. A reader that opens the pipe again then waits for a writer that never
/// comes (the test's time limit ends it).
class FifoFedOnce {
 public:
  FifoFedOnce(const std::string& path, std::string bytes);
  ~FifoFedOnce();
  FifoFedOnce(const FifoFedOnce&) = delete;
  FifoFedOnce& operator=(const FifoFedOnce&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

struct LimitedRun {
  bool timedOut = false;  // killed at the time limit
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
};

/// Runs a program with the bytes on a pipe as its standard input (the pipe
/// closed once they are written), killed when it runs past the limit.
LimitedRun RunFedFromPipe(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& standardInput, std::chrono::seconds limit);

}  // namespace varnolux::test_support
