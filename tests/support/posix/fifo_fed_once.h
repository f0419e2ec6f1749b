#pragma once

// An input that gives its bytes only once, for the tests of varnolux-frames:
// a named pipe fed once, as `writer > fifo` feeds it.

#include <atomic>
#include <string>
#include <thread>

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

}  // namespace varnolux::test_support
