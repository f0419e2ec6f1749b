// Files read once and files written whole, on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "platform/sequential_files.h"
#include "platform/terminal.h"
#include "platform/win32_text.h"

namespace varnolux {
namespace {

using Kind = FileFault::Kind;

// The wide form of a UTF-8 path; bytes that are no UTF-8 give a path that
// names no file, so that the call fails as for a name the system refuses.
std::wstring Wide(const std::string& path) {
  std::wstring wide;
  return win32::WidePath(path, &wide) ? wide : L"<";
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path tells a folder from a file that refuses access, which Windows reports alike.
FileFault Fault(DWORD error, const std::string& path) {
  const int number = static_cast<int>(error);
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return {Kind::kNoSuchFile, number};
    case ERROR_ACCESS_DENIED:
      return {IsFolder(path) ? Kind::kIsAFolder : Kind::kPermissionDenied, number};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return {Kind::kInUse, number};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {Kind::kNoSpace, number};
    default:
      return {Kind::kOther, number};
  }
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::size_t FolderEnd(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

std::string SystemErrorText(int systemError) { return "error " + std::to_string(systemError); }

SequentialInput::~SequentialInput() {
  if (owned_) ::CloseHandle(AsHandle(handle_));
}

FileFault SequentialInput::Open(const std::string& name) {
  if (name == "-") {
    handle_ = reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_INPUT_HANDLE));
    open_ = true;
    return {};
  }
  const HANDLE file =
      ::CreateFileW(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fault(::GetLastError(), name);
  handle_ = reinterpret_cast<std::intptr_t>(file);
  open_ = owned_ = true;
  return {};
}

FileFault SequentialInput::Read(std::span<std::uint8_t> bytes, std::size_t* got) {
  *got = 0;
  const HANDLE file = AsHandle(handle_);
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return {};  // no standard input at all
  // An interrupt that came before the read begins; one that comes while it
  // waits cancels it (win32_terminal.cc).
  if (CatchingInterrupts() && Interrupted()) return {Kind::kInterrupted, ERROR_OPERATION_ABORTED};
  DWORD n = 0;
  const DWORD wanted = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
  if (!::ReadFile(file, bytes.data(), wanted, &n, nullptr)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {};  // the writer is done
    if (error == ERROR_OPERATION_ABORTED && Interrupted())
      return {Kind::kInterrupted, static_cast<int>(error)};
    return Fault(error, "");
  }
  *got = n;
  return {};
}

ReplacingFile::~ReplacingFile() {
  if (stream_) {
    std::fclose(stream_);
    ::DeleteFileW(Wide(temporary_).c_str());
  }
}

FileFault ReplacingFile::Create(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  target_ = target;
  const std::size_t folderEnd = FolderEnd(target);
  const std::string stem = target.substr(0, folderEnd) + "." + target.substr(folderEnd) + ".tmp-" +
                           std::to_string(::GetCurrentProcessId()) + "-";
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    temporary_ = stem + std::to_string(counter++);
    file = ::CreateFileW(Wide(temporary_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
  }
  if (file == INVALID_HANDLE_VALUE) return Fault(error, target.substr(0, folderEnd));
  const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_WRONLY | _O_BINARY);
  stream_ = fd < 0 ? nullptr : ::_fdopen(fd, "wb");
  if (!stream_) {
    if (fd >= 0)
      ::_close(fd);
    else
      ::CloseHandle(file);
    ::DeleteFileW(Wide(temporary_).c_str());
    return {Kind::kOutOfMemory, 0};
  }
  return {};
}

FileFault ReplacingFile::Commit() {
  const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!flushed || !closed) {
    ::DeleteFileW(Wide(temporary_).c_str());
    // The C library keeps no system error of its own: a write that failed ran out of room.
    return {Kind::kNoSpace, ERROR_DISK_FULL};
  }
  if (!::MoveFileExW(Wide(temporary_).c_str(), Wide(target_).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(Wide(temporary_).c_str());
    return Fault(error, target_);
  }
  return {};
}

}  // namespace varnolux
