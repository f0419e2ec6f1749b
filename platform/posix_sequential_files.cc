// Files read once and files written whole, on Linux and other POSIX systems.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sequential_files.h"
#include "platform/terminal.h"

namespace varnolux {
namespace {

using Kind = FileFault::Kind;

FileFault Fault(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return {Kind::kNoSuchFile, error};
    case EACCES:
    case EPERM:
      return {Kind::kPermissionDenied, error};
    case EISDIR:
      return {Kind::kIsAFolder, error};
    case ENOSPC:
      return {Kind::kNoSpace, error};
    default:
      return {Kind::kOther, error};
  }
}

// An open that an interrupt ends is tried again, unless interrupts are caught and one came.
int OpenRetrying(const char* path, int flags) {
  int fd;
  do fd = ::open(path, flags | O_CLOEXEC);
  while (fd < 0 && errno == EINTR && !(CatchingInterrupts() && Interrupted()));
  return fd;
}

// Waits until the descriptor has input or an interrupt comes. The interrupt
// ends the wait with EINTR; the timeout covers one that comes between the
// test of the flag and the start of the wait.
bool WaitForInputUnlessInterrupted(int fd) {
  for (;;) {
    if (Interrupted()) return false;
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 100) > 0) return true;
  }
}

}  // namespace

std::string SystemErrorText(int systemError) { return std::strerror(systemError); }

SequentialInput::~SequentialInput() {
  if (owned_) ::close(static_cast<int>(handle_));
}

FileFault SequentialInput::Open(const std::string& name) {
  if (name == "-") {
    handle_ = STDIN_FILENO;
    open_ = true;
    return {};
  }
  const int fd = OpenRetrying(name.c_str(), O_RDONLY);
  if (fd < 0) return errno == EINTR ? FileFault{Kind::kInterrupted, EINTR} : Fault(errno);
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return Fault(EISDIR);
  }
  handle_ = fd;
  open_ = owned_ = true;
  return {};
}

FileFault SequentialInput::Read(std::span<std::uint8_t> bytes, std::size_t* got) {
  *got = 0;
  const int fd = static_cast<int>(handle_);
  for (;;) {
    if (CatchingInterrupts() && !WaitForInputUnlessInterrupted(fd)) return {Kind::kInterrupted, EINTR};
    const ssize_t n = ::read(fd, bytes.data(), bytes.size());
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return {};
    }
    if (errno != EINTR) return Fault(errno);
  }
}

ReplacingFile::~ReplacingFile() {
  if (stream_) {
    std::fclose(stream_);
    ::unlink(temporary_.c_str());
  }
  removedOnSignal_.Release();
}

FileFault ReplacingFile::Create(const std::string& target) {
  target_ = target;
  // A hidden name in the target's folder, so that the rename stays on one file system.
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string name = folder + "." + base + ".tmp-XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return Fault(errno);
  temporary_ = pattern.data();
  removedOnSignal_.Watch(temporary_);
  // mkstemp makes the file for its owner alone; the file gets the usual rights.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary_.c_str());
    removedOnSignal_.Release();
    return Fault(error);
  }
  return {};
}

FileFault ReplacingFile::Commit() {
  const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
  int error = errno;
  const bool closed = std::fclose(stream_) == 0;
  if (flushed && !closed) error = errno;
  stream_ = nullptr;
  if (!flushed || !closed) {
    ::unlink(temporary_.c_str());
    removedOnSignal_.Release();
    return Fault(error);
  }
  const bool renamed = ::rename(temporary_.c_str(), target_.c_str()) == 0;
  error = errno;
  if (!renamed) ::unlink(temporary_.c_str());
  removedOnSignal_.Release();
  return renamed ? FileFault{} : Fault(error);
}

}  // namespace varnolux
