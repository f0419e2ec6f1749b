// The standard streams on Linux and other POSIX systems.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/standard_streams.h"

namespace varnolux {

void PrepareStandardStreams(BrokenPipe brokenPipe) {
  for (int fd = 0; fd <= 2; ++fd) {
    // open() takes the lowest free number, which is this one.
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDONLY);
  }
  // Said either way, so that a disposition inherited from the parent does not decide.
  std::signal(SIGPIPE, brokenPipe == BrokenPipe::kFailsTheWrite ? SIG_IGN : SIG_DFL);
}

}  // namespace varnolux
