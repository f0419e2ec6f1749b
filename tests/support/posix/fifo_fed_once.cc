/*
 * Makes a named pipe and feeds it once from a thread. The thread retries a non-blocking open every
 * 2 ms until a reader opens the pipe. It then switches to blocking writes, hands the bytes to
 * FeedPipe and closes. The destructor stops the retries and joins.
 */
#include "tests/support/posix/fifo_fed_once.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "tests/support/posix/pipe_feed.h"

namespace varnolux::test_support {

FifoFedOnce::FifoFedOnce(const std::string& path, std::string bytes) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  writer_ = std::thread([this, path, bytes = std::move(bytes)] {
    // Without a reader a non-blocking open fails (ENXIO): try until one comes.
    while (!stop_) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      FeedPipe(fd, bytes);
      ::close(fd);
      return;
    }
  });
}

FifoFedOnce::~FifoFedOnce() {
  stop_ = true;
  writer_.join();
}

}  // namespace varnolux::test_support
