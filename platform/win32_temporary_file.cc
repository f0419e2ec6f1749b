// Scratch files on Windows: made in the temporary folder, deleted by the
// system when their handle closes, the program's end included.
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/temporary_file.h"

namespace varnolux {
namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

FileFault Fault(DWORD error) {
  const int number = static_cast<int>(error);
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {FileFault::Kind::kNoSpace, number};
    case ERROR_ACCESS_DENIED:
      return {FileFault::Kind::kPermissionDenied, number};
    case ERROR_PATH_NOT_FOUND:
      return {FileFault::Kind::kNoSuchFile, number};
    default:
      return {FileFault::Kind::kOther, number};
  }
}

// The largest request one ReadFile or WriteFile call takes.
constexpr std::size_t kMaxTransfer = 0x7FFFFFFF;

}  // namespace

TemporaryFile::~TemporaryFile() {
  if (handle_ != -1) ::CloseHandle(AsHandle(handle_));
}

FileFault TemporaryFile::Create() {
  // Wide, so that a user folder outside the old code page works as any other.
  wchar_t folder[MAX_PATH + 1]{};
  wchar_t name[MAX_PATH + 1]{};
  if (::GetTempPathW(MAX_PATH, folder) == 0 || ::GetTempFileNameW(folder, L"vlx", 0, name) == 0)
    return Fault(::GetLastError());
  const HANDLE file = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(name);
    return Fault(error);
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return {};
}

FileFault TemporaryFile::Write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    DWORD n = 0;
    const auto offered = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
    if (!::WriteFile(AsHandle(handle_), bytes.data(), offered, &n, nullptr)) return Fault(::GetLastError());
    if (n == 0) return Fault(ERROR_DISK_FULL);
    bytes = bytes.subspan(n);
  }
  return {};
}

FileFault TemporaryFile::Rewind() {
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(AsHandle(handle_), start, nullptr, FILE_BEGIN)) return Fault(::GetLastError());
  return {};
}

FileFault TemporaryFile::Read(std::span<std::uint8_t> bytes, std::size_t* got) {
  DWORD n = 0;
  const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
  if (!::ReadFile(AsHandle(handle_), bytes.data(), wanted, &n, nullptr)) return Fault(::GetLastError());
  *got = n;
  return {};
}

}  // namespace varnolux
