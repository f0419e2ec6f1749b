#pragma once

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace varnolux::test_support {

/// Writes the bytes to a pipe until they are done or its reader is gone. A
/// broken pipe is held back in the calling thread alone, so that the write
/// fails instead and the process's own disposition stays as it is: call it
/// from a thread that only feeds.
inline void FeedPipe(int fd, std::string_view bytes) {
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace varnolux::test_support
