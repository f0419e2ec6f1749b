// The file system of Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/file_fault.h"
#include "platform/file_system.h"
#include "platform/listing_order.h"
#include "platform/posix_error_number.h"

namespace varnolux {
namespace {

int ErrorFor(int posixError, const std::string& path) {
  return PosixErrorNumber(posixError, posixError == ENOENT && FolderOfPathExists(path));
}

int ErrorFor(int posixError) { return PosixErrorNumber(posixError, true); }

struct FolderCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

ListingFailure Failure(int posixError) { return {ErrorFor(posixError), SystemErrorText(posixError)}; }

int Open(const std::string& path, int flags, FileHandle* file) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrorFor(errno, path);
  *file = fd;
  return 0;
}

class PosixFileSystem final : public FileSystem {
 public:
  int OpenForReading(const std::string& path, FileHandle* file) override {
    // Non-blocking, so that a FIFO put in place of a movie cannot hang the run.
    if (const int error = Open(path, O_RDONLY | O_NONBLOCK, file)) return error;
    struct stat info {};
    if (::fstat(static_cast<int>(*file), &info) == 0 && S_ISDIR(info.st_mode)) {
      ::close(static_cast<int>(*file));
      return ErrorFor(EISDIR);
    }
    return 0;
  }

  int CreateForWriting(const std::string& path, FileHandle* file) override {
    return Open(path, O_WRONLY | O_CREAT | O_TRUNC, file);
  }

  FileHandle StandardOutput() override { return STDOUT_FILENO; }

  int Read(FileHandle file, std::span<char> bytes, std::size_t* got) override {
    ssize_t n;
    do n = ::read(static_cast<int>(file), bytes.data(), bytes.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) return ErrorFor(errno);
    *got = static_cast<std::size_t>(n);
    return 0;
  }

  int Write(FileHandle file, std::span<const char> bytes, std::size_t* took) override {
    ssize_t n;
    do n = ::write(static_cast<int>(file), bytes.data(), bytes.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) return ErrorFor(errno);
    *took = static_cast<std::size_t>(n);
    return 0;
  }

  int Size(FileHandle file, std::uint64_t* size) override {
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0) return ErrorFor(errno);
    *size = static_cast<std::uint64_t>(info.st_size);
    return 0;
  }

  std::string NonEmptyFileAt(const std::string& path) override {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
      return {};
    // The name at the end of the links, which may say what the file is when the link's own does not.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
  }

  bool SameFile(FileHandle one, FileHandle other) override {
    struct stat first {
    }, second{};
    if (::fstat(static_cast<int>(one), &first) != 0 || ::fstat(static_cast<int>(other), &second) != 0)
      return true;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }

  int Close(FileHandle file) override {
    // On Linux the descriptor is gone even when close reports EINTR: never retry.
    if (::close(static_cast<int>(file)) != 0 && errno != EINTR) return ErrorFor(errno);
    return 0;
  }

  ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) override {
    names->clear();
    DIR* const dir = ::opendir((folder + '/').c_str());
    if (!dir) {
      // A folder that is not there lists nothing; one that is there, or a
      // path too long to tell, is a failure the user must hear of.
      if (errno == ENOENT || errno == ENOTDIR) return {};
      return Failure(errno);
    }
    const std::unique_ptr<DIR, FolderCloser> open(dir);
    for (;;) {
      errno = 0;
      const dirent* const entry = ::readdir(dir);
      if (!entry) {
        if (errno != 0) {
          names->clear();
          return Failure(errno);
        }
        break;
      }
      const std::string name = entry->d_name;
      if (name.front() == '.') continue;  // hidden, and the folder and its parent
      struct stat info {};
      // An entry whose type cannot be found out (a dangling link) is kept.
      if (::fstatat(::dirfd(dir), name.c_str(), &info, 0) == 0 && !S_ISREG(info.st_mode)) continue;
      names->push_back(name);
    }
    std::sort(names->begin(), names->end(), ListsBefore);
    return {};
  }

  // Asked as the listing asks, with the separator: an empty folder is the root.
  bool IsFolder(const std::string& folder) override {
    struct stat info {};
    return ::stat((folder + '/').c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  char Separator() const override { return '/'; }
};

}  // namespace

FileSystem& SystemFileSystem() {
  static PosixFileSystem system;
  return system;
}

}  // namespace varnolux
