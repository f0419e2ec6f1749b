// The file system of Windows: the kernel32 calls with byte strings in the
// system's code page, and the system's own error numbers.
#include <windows.h>

#include <algorithm>
#include <memory>

#include "platform/error_numbers.h"
#include "platform/file_system.h"

namespace varnolux {
namespace {

// Entries with any of these attributes are left out of a listing: hidden,
// system, volume label and directory.
constexpr DWORD kSkippedAttributes = 0x1E;

// The largest request one ReadFile or WriteFile call takes.
constexpr std::size_t kMaxTransfer = 0x7FFFFFFF;

HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle AsFileHandle(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

// The numbers users see are the system's own here.
static_assert(ERROR_FILE_NOT_FOUND == kFileNotFound && ERROR_PATH_NOT_FOUND == kPathNotFound &&
              ERROR_TOO_MANY_OPEN_FILES == kTooManyOpenFiles && ERROR_ACCESS_DENIED == kAccessDenied &&
              ERROR_INVALID_HANDLE == kInvalidHandle && ERROR_GEN_FAILURE == kGeneralFailure);

// The number of the failure just reported. A failed call that leaves no code
// still fails: 0 would read as success above this layer.
int LastError() {
  const DWORD error = ::GetLastError();
  return error != 0 ? static_cast<int>(error) : kGeneralFailure;
}

int Open(const std::string& path, DWORD access, DWORD disposition, FileHandle* file) {
  const HANDLE handle = ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  *file = AsFileHandle(handle);
  return 0;
}

struct FindCloser {
  void operator()(HANDLE find) const { ::FindClose(find); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

class Win32FileSystem final : public FileSystem {
 public:
  int OpenForReading(const std::string& path, FileHandle* file) override {
    // Reading only, so that a read-only movie converts and another program
    // may go on reading and writing it.
    return Open(path, GENERIC_READ, OPEN_EXISTING, file);
  }

  int CreateForWriting(const std::string& path, FileHandle* file) override {
    return Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, file);
  }

  // A process without standard output gets a null handle here; writing to it
  // then fails with ERROR_INVALID_HANDLE (6).
  FileHandle StandardOutput() override { return AsFileHandle(::GetStdHandle(STD_OUTPUT_HANDLE)); }

  int Read(FileHandle file, std::span<char> bytes, std::size_t* got) override {
    DWORD n = 0;
    const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
    if (!::ReadFile(AsHandle(file), bytes.data(), wanted, &n, nullptr)) return LastError();
    *got = n;
    return 0;
  }

  int Write(FileHandle file, std::span<const char> bytes, std::size_t* took) override {
    DWORD n = 0;
    const auto offered = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
    if (!::WriteFile(AsHandle(file), bytes.data(), offered, &n, nullptr)) return LastError();
    *took = n;
    return 0;
  }

  int Size(FileHandle file, std::uint64_t* size) override {
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(AsHandle(file), &length)) return LastError();
    *size = static_cast<std::uint64_t>(length.QuadPart);
    return 0;
  }

  // A file is its volume and its index on it; a console or pipe has neither,
  // and cannot be a file that a folder lists.
  bool SameFile(FileHandle one, FileHandle other) override {
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    if (!::GetFileInformationByHandle(AsHandle(one), &first) ||
        !::GetFileInformationByHandle(AsHandle(other), &second))
      return ::GetFileType(AsHandle(one)) == ::GetFileType(AsHandle(other));
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
  }

  int Close(FileHandle file) override {
    if (!::CloseHandle(AsHandle(file))) return LastError();
    return 0;
  }

  // The names in the order the system lists them: nothing is sorted.
  std::vector<std::string> ListFolder(const std::string& folder) override {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry{};
    const HANDLE first = ::FindFirstFileA((folder + "\\*.*").c_str(), &entry);
    if (first == INVALID_HANDLE_VALUE) return names;
    const FindHandle find(first);
    do {
      if ((entry.dwFileAttributes & kSkippedAttributes) == 0) names.emplace_back(entry.cFileName);
    } while (::FindNextFileA(find.get(), &entry));
    return names;
  }

  // Asked as the listing asks, with the separator: C: is the drive's root,
  // and an empty folder the root of the current drive.
  bool IsFolder(const std::string& folder) override {
    const DWORD attributes = ::GetFileAttributesA((folder + "\\").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  char Separator() const override { return '\\'; }
};

}  // namespace

FileSystem& SystemFileSystem() {
  static Win32FileSystem system;
  return system;
}

}  // namespace varnolux
