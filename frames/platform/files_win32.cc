// Frame files and pictures on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "frames/file_error.h"
#include "frames/platform/files.h"

namespace varnolux::frames {
namespace {

// Attributes that cannot be read count as "not a folder", so an unreadable path falls back to
// "permission denied" in Reason.
bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Turns a Windows error code into the wording of a FileError. The path is consulted only for
// ERROR_ACCESS_DENIED, because opening a folder as a file gives the same code as a real refusal.
// Any other code is shown by number, e.g. "error 87".
std::string Reason(DWORD error, const std::string& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return "no such file";
    case ERROR_ACCESS_DENIED:
      return IsFolder(path) ? "is a folder" : "permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "in use by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "no space left on the device";
    default:
      return "error " + std::to_string(error);
  }
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Index just past the last "/" or "\": "shots\\a.png" gives 6 and a bare "a.png" gives 0, so
// substr(0, end) is the folder with its separator and substr(end) the file name.
std::size_t FolderEnd(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

InputFile::InputFile(const std::string& name) {
  // Standard input is borrowed, not opened: owned_ stays false, so the destructor leaves the
  // handle open.
  if (name == "-") {
    handle_ = reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_INPUT_HANDLE));
    return;
  }
  // Sharing read, write and delete lets other programs keep using or replacing the file while it
  // is read.
  const HANDLE file =
      ::CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw FileError(Reason(::GetLastError(), name));
  handle_ = reinterpret_cast<std::intptr_t>(file);
  owned_ = true;
}

InputFile::~InputFile() {
  if (owned_) ::CloseHandle(AsHandle(handle_));
}

std::size_t InputFile::Read(std::span<std::uint8_t> bytes) {
  const HANDLE file = AsHandle(handle_);
  // GetStdHandle gives null or INVALID_HANDLE_VALUE when the process has no standard input; that
  // is read as an empty input.
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return 0;  // no standard input at all
  DWORD got = 0;
  // ReadFile takes a DWORD count, so a larger span is filled at most 1073741824 bytes (1 GiB) at a
  // time; callers keep reading until 0.
  const DWORD wanted = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
  if (!::ReadFile(file, bytes.data(), wanted, &got, nullptr)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;  // the writer is done
    throw FileError("cannot read: " + Reason(error, ""));
  }
  return got;
}

// The bytes go first to a new file beside the target, named ".name.tmp-<pid>-<n>" in the same
// folder. Commit then replaces the target with it, so a failed write leaves the old target
// untouched.
ReplacingOutputFile::ReplacingOutputFile(const std::string& target) : target_(target) {
  // Shared by every ReplacingOutputFile in the process; together with the process id it keeps the
  // names of concurrent writers apart.
  static std::atomic<unsigned> counter{0};
  const std::size_t folderEnd = FolderEnd(target);
  const std::string stem = target.substr(0, folderEnd) + "." + target.substr(folderEnd) + ".tmp-" +
                           std::to_string(::GetCurrentProcessId()) + "-";
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_FILE_EXISTS;
  // CREATE_NEW fails with ERROR_FILE_EXISTS on a leftover name, so the next counter value is
  // tried, up to 100 names. Any other error ends the loop at once.
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    temporary_ = stem + std::to_string(counter++);
    file = ::CreateFileA(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
  }
  if (file == INVALID_HANDLE_VALUE)
    throw FileError("cannot write: " + Reason(error, target.substr(0, folderEnd)));
  // Once _open_osfhandle succeeds the descriptor owns the handle. On failure the handle is then
  // closed through _close, otherwise through CloseHandle, and never both.
  const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_WRONLY | _O_BINARY);
  stream_ = fd < 0 ? nullptr : ::_fdopen(fd, "wb");
  if (!stream_) {
    if (fd >= 0)
      ::_close(fd);
    else
      ::CloseHandle(file);
    ::DeleteFileA(temporary_.c_str());
    throw FileError("cannot write: out of memory");
  }
}

// Reached without Commit, e.g. when an exception ends a write halfway: the partial temporary file
// is removed and the target is left as it was.
ReplacingOutputFile::~ReplacingOutputFile() {
  if (stream_) {
    std::fclose(stream_);
    ::DeleteFileA(temporary_.c_str());
  }
}

void ReplacingOutputFile::Commit() {
  // A failed flush, a stream error flag or a failed close all end in the same "no space" error,
  // with the temporary file deleted.
  const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
  const bool closed = std::fclose(stream_) == 0;
  // Cleared before any throw, so the destructor does not close the stream a second time.
  stream_ = nullptr;
  if (!flushed || !closed) {
    ::DeleteFileA(temporary_.c_str());
    throw FileError("cannot write: no space left on the device");
  }
  // The target is replaced only after every byte is flushed and closed, so it is never seen half
  // written.
  if (!::MoveFileExA(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = ::GetLastError();
    ::DeleteFileA(temporary_.c_str());
    throw FileError("cannot write: " + Reason(error, target_));
  }
}

// Text and pictures leave as bytes: no LF becomes CR LF.
void PrepareStandardStreams() {
  for (std::FILE* stream : {stdout, stderr}) {
    // A stream without a descriptor gives a negative number and is left alone.
    if (const int fd = _fileno(stream); fd >= 0) _setmode(fd, _O_BINARY);
  }
}

}  // namespace varnolux::frames
