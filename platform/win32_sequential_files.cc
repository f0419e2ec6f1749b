// Files read once and files written whole, on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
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

std::string SystemErrorText(int systemError) {
  // The system's English words where it has them, beginning in lower case as
  // they follow a colon; the number alone otherwise.
  char text[512];
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(systemError),
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.'))
    --length;
  if (length == 0) return "error " + std::to_string(systemError);
  std::string words(text, length);
  if (words.size() > 1 && words[0] >= 'A' && words[0] <= 'Z' && !(words[1] >= 'A' && words[1] <= 'Z'))
    words[0] = static_cast<char>(words[0] - 'A' + 'a');
  return words;
}

FileFault FaultOfErrno(int error) {
  switch (error) {
    case ENOENT:
      return {Kind::kNoSuchFile, ERROR_FILE_NOT_FOUND};
    case EACCES:
      return {Kind::kPermissionDenied, ERROR_ACCESS_DENIED};
    case ENOSPC:
      return {Kind::kNoSpace, ERROR_DISK_FULL};
    case ENOMEM:
      return {Kind::kOutOfMemory, ERROR_NOT_ENOUGH_MEMORY};
    default:
      return {Kind::kOther, ERROR_WRITE_FAULT};
  }
}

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

SafeOutput::~SafeOutput() {
  if (owned_) ::CloseHandle(AsHandle(handle_));
  if (!temporary_.empty()) ::DeleteFileW(Wide(temporary_).c_str());
  removedOnSignal_.Release();
}

FileFault SafeOutput::Open(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  if (target == "-") {
    handle_ = reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_OUTPUT_HANDLE));
    return {};
  }
  if (IsFolder(target)) return {Kind::kIsAFolder, ERROR_ACCESS_DENIED};
  target_ = target;
  // An existing output that is no file on a disk (a device such as NUL or a
  // console, a named pipe) is written in place; a file on a disk is replaced
  // where its links lead.
  const HANDLE existing = ::CreateFileW(Wide(target).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    if (::GetFileType(existing) != FILE_TYPE_DISK) {
      handle_ = reinterpret_cast<std::intptr_t>(existing);
      owned_ = true;
      return {};
    }
    wchar_t final[MAX_PATH * 4];
    const DWORD length = ::GetFinalPathNameByHandleW(existing, final, MAX_PATH * 4, VOLUME_NAME_DOS);
    std::string bytes;
    if (length > 0 && length < MAX_PATH * 4 && win32::Utf8FromWide(std::wstring_view(final, length), &bytes))
      target_ = bytes;
    ::CloseHandle(existing);
  }
  // The replaced file's attributes (read-only among them) go to the new one.
  const DWORD attributes = ::GetFileAttributesW(Wide(target_).c_str());
  const DWORD kept =
      attributes == INVALID_FILE_ATTRIBUTES
          ? FILE_ATTRIBUTE_NORMAL
          : attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  attributes_ = kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept;
  const std::size_t folderEnd = FolderEnd(target_);
  const std::string stem = target_.substr(0, folderEnd) + "." + target_.substr(folderEnd) + ".tmp-" +
                           std::to_string(::GetCurrentProcessId()) + "-";
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    const std::string name = stem + std::to_string(counter++);
    // Shared for deleting only, so that a console's Ctrl-C can remove it while it is open.
    file = ::CreateFileW(Wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    error = file == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    if (file != INVALID_HANDLE_VALUE) temporary_ = name;
  }
  if (file == INVALID_HANDLE_VALUE) return Fault(error, target_.substr(0, folderEnd));
  removedOnSignal_.Watch(temporary_);
  handle_ = reinterpret_cast<std::intptr_t>(file);
  owned_ = true;
  return {};
}

FileFault SafeOutput::Write(std::span<const std::uint8_t> bytes) {
  const HANDLE file = AsHandle(handle_);
  while (!bytes.empty()) {
    const DWORD wanted = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD n = 0;
    if (!::WriteFile(file, bytes.data(), wanted, &n, nullptr)) return Fault(::GetLastError(), "");
    if (n == 0) return {Kind::kOther, ERROR_WRITE_FAULT};
    bytes = bytes.subspan(n);
  }
  return {};
}

FileFault SafeOutput::Commit() {
  if (!owned_) return {};
  const HANDLE file = AsHandle(handle_);
  owned_ = false;
  if (temporary_.empty()) return ::CloseHandle(file) ? FileFault{} : Fault(::GetLastError(), "");
  // Flushed to the disk before the move, so that a crash leaves the old file or the whole new one.
  DWORD error = ::FlushFileBuffers(file) ? ERROR_SUCCESS : ::GetLastError();
  if (!::CloseHandle(file) && error == ERROR_SUCCESS) error = ::GetLastError();
  if (error == ERROR_SUCCESS && !::MoveFileExW(Wide(temporary_).c_str(), Wide(target_).c_str(),
                                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = ::GetLastError();
  if (error != ERROR_SUCCESS) return Fault(error, target_);  // the destructor removes the temporary file
  temporary_.clear();
  removedOnSignal_.Release();
  ::SetFileAttributesW(Wide(target_).c_str(), attributes_);
  return {};
}

}  // namespace varnolux
