// Frame files and pictures on Linux and other POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frames/file_error.h"
#include "frames/platform/files.h"

namespace varnolux::frames {
namespace {

// Common errno values map to short words, and anything else falls back to strerror.
std::string Reason(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "is a folder";
    case ENOSPC:
      return "no space left on the device";
    default:
      return std::strerror(error);
  }
}

// Opens are retried when a signal interrupts them. O_CLOEXEC keeps the descriptor out of programs
// started by exec.
int OpenRetrying(const char* path, int flags) {
  int fd;
  do fd = ::open(path, flags | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

InputFile::InputFile(const std::string& name) {
  // Standard input is not owned, so the destructor leaves it open.
  if (name == "-") {
    handle_ = STDIN_FILENO;
    return;
  }
  const int fd = OpenRetrying(name.c_str(), O_RDONLY);
  if (fd < 0) throw FileError(Reason(errno));
  struct stat info {};
  // Opening a folder read-only can succeed on POSIX, so fstat checks for a folder. A failing fstat
  // is not treated as an error.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw FileError(Reason(EISDIR));
  }
  handle_ = fd;
  owned_ = true;
}

InputFile::~InputFile() {
  if (owned_) ::close(static_cast<int>(handle_));
}

std::size_t InputFile::Read(std::span<std::uint8_t> bytes) {
  ssize_t n;
  // The read is retried when a signal interrupts it; a return of 0 marks the end.
  do n = ::read(static_cast<int>(handle_), bytes.data(), bytes.size());
  while (n < 0 && errno == EINTR);
  if (n < 0) throw FileError("cannot read: " + Reason(errno));
  return static_cast<std::size_t>(n);
}

ReplacingOutputFile::ReplacingOutputFile(const std::string& target) : target_(target) {
  // A hidden name in the target's folder, so that the rename stays on one file system.
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // mkstemp replaces the X's. For example, "out/a.png" gives "out/.a.png.tmp-" followed by six
  // characters.
  std::string name = folder + "." + base + ".tmp-XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw FileError("cannot write: " + Reason(errno));
  temporary_ = pattern.data();
  // mkstemp makes the file for its owner alone; the picture gets the usual rights.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary_.c_str());
    throw FileError("cannot write: " + Reason(error));
  }
}

ReplacingOutputFile::~ReplacingOutputFile() {
  // A stream still set means Commit never ran, so the temporary file is closed and removed.
  if (stream_) {
    std::fclose(stream_);
    ::unlink(temporary_.c_str());
  }
}

void ReplacingOutputFile::Commit() {
  const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
  // The errno of a failed flush is kept, unless the flush succeeded and only the close failed.
  int error = errno;
  const bool closed = std::fclose(stream_) == 0;
  if (flushed && !closed) error = errno;
  // Clearing the stream keeps the destructor from closing it a second time.
  stream_ = nullptr;
  if (!flushed || !closed) {
    ::unlink(temporary_.c_str());
    throw FileError("cannot write: " + Reason(error));
  }
  // The rename replaces any file already at the target.
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = errno;
    ::unlink(temporary_.c_str());
    throw FileError("cannot write: " + Reason(error));
  }
}

// On POSIX the streams never turn LF into CR LF, so there is nothing to prepare.
void PrepareStandardStreams() {}

}  // namespace varnolux::frames
