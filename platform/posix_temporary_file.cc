// Scratch files on Linux and other POSIX systems: made in TMPDIR (or /tmp)
// and unlinked at once, so that not even a killed program leaves one behind.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/temporary_file.h"

namespace varnolux {
namespace {

// Only the kinds a scratch file meets are told apart; any other errno becomes kOther, keeping its
// number.
FileFault Fault(int error) {
  switch (error) {
    case ENOSPC:
      return {FileFault::Kind::kNoSpace, error};
    case EACCES:
    case EPERM:
      return {FileFault::Kind::kPermissionDenied, error};
    case ENOENT:
    case ENOTDIR:
      return {FileFault::Kind::kNoSuchFile, error};
    default:
      return {FileFault::Kind::kOther, error};
  }
}

}  // namespace

// handle_ stays -1 until Create succeeds, so an object that was never created closes nothing.
TemporaryFile::~TemporaryFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

FileFault TemporaryFile::Create() {
  const char* folder = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkostemp replaces the XXXXXX with a name no other
  // file has.
  std::string name = folder && *folder ? folder : "/tmp";
  name += "/varnolux-XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return Fault(errno);
  ::unlink(pattern.data());
  handle_ = fd;
  return {};
}

FileFault TemporaryFile::Write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fault(errno);
    // A write that takes no bytes is reported as a full disk, so the loop cannot spin forever.
    if (n == 0) return Fault(ENOSPC);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

FileFault TemporaryFile::Rewind() {
  // Called between the last Write and the first Read, since both share one file offset.
  if (::lseek(static_cast<int>(handle_), 0, SEEK_SET) < 0) return Fault(errno);
  return {};
}

FileFault TemporaryFile::Read(std::span<std::uint8_t> bytes, std::size_t* got) {
  *got = 0;
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), bytes.data(), bytes.size());
    if (n >= 0) {
      *got = static_cast<std::size_t>(n);
      return {};
    }
    // A read interrupted by a signal is tried again; any other error ends it with a fault.
    if (errno != EINTR) return Fault(errno);
  }
}

}  // namespace varnolux
