// Files read once and files written whole, on Linux and other POSIX systems.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// The file a chain of symbolic links leads to, so that the link stays and its
// target is replaced; the name itself when it is no link (or the chain is too long).
std::string FollowLinks(const std::string& name) {
  std::string path = name;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 2);
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) return path;
    const std::string next(link.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    path = next.starts_with('/') || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
  }
  return name;
}

// A socket is written by connecting to it; -1 with errno set when that fails.
int ConnectSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// The rename itself is made lasting by syncing the folder that holds it; a
// folder that cannot be synced leaves the file whole all the same.
void SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string SystemErrorText(int systemError) {
  // The words follow a colon in a message: "No space" becomes "no space", "RPC" stays.
  std::string text = std::strerror(systemError);
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z'))
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

FileFault FaultOfErrno(int error) { return Fault(error); }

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

SafeOutput::~SafeOutput() {
  if (owned_) ::close(static_cast<int>(handle_));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  removedOnSignal_.Release();
}

FileFault SafeOutput::Open(const std::string& target) {
  if (target == "-") {
    handle_ = STDOUT_FILENO;
    return {};
  }
  // What the name leads to is asked of the system first: a link of /proc
  // (/dev/stdout) leads to a pipe that no path names.
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return Fault(EISDIR);
  if (exists && !S_ISREG(info.st_mode)) {
    // A device, a named pipe or a socket: what reads it reads the bytes as they come.
    const int fd = S_ISSOCK(info.st_mode) ? ConnectSocket(target) : OpenRetrying(target.c_str(), O_WRONLY);
    if (fd < 0) return Fault(errno);
    handle_ = fd;
    owned_ = true;
    return {};
  }
  target_ = FollowLinks(target);
  // A hidden name in the target's folder, so that the rename stays on one file system.
  const std::size_t slash = target_.rfind('/');
  const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string name = target_.substr(0, baseStart) + "." + target_.substr(baseStart) + ".tmp-XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const EndingSignalsHeld held;  // until the file is watched
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return Fault(errno);
  temporary_ = pattern.data();
  removedOnSignal_.Watch(temporary_);
  handle_ = fd;
  owned_ = true;
  // mkstemp makes the file for its owner alone: it gets the replaced file's
  // bits, or the usual rights of a new file.
  mode_t mode = info.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return Fault(errno);
  return {};
}

FileFault SafeOutput::Write(std::span<const std::uint8_t> bytes) {
  const int fd = static_cast<int>(handle_);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fault(errno);
    if (n == 0) return Fault(EIO);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

FileFault SafeOutput::Commit() {
  if (!owned_) return {};
  const int fd = static_cast<int>(handle_);
  owned_ = false;
  if (temporary_.empty()) return ::close(fd) == 0 || errno == EINTR ? FileFault{} : Fault(errno);
  // Synced before the rename, so that a crash leaves the old file or the whole new one.
  int error = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) return Fault(error);  // the destructor removes the temporary file
  temporary_.clear();
  removedOnSignal_.Release();
  SyncFolderOf(target_);
  return {};
}

}  // namespace varnolux
