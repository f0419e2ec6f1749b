// The file system of Windows: the wide kernel32 calls with the UTF-8 names
// and paths of the programs (win32_text.h), and the system's own error numbers.
#include <windows.h>

#include <algorithm>
#include <memory>

#include "platform/error_numbers.h"
#include "platform/file_fault.h"
#include "platform/file_system.h"
#include "platform/win32_text.h"

namespace varnolux {
namespace {

// Entries with any of these attributes are left out of a listing: hidden,
// system, volume label and directory.
constexpr DWORD kSkippedAttributes = 0x1E;

// The longest path the wide calls take, the \\?\ prefix included.
constexpr std::size_t kLongestPath = 32767;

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
  std::wstring wide;
  if (!win32::WidePath(path, &wide)) return ERROR_INVALID_NAME;  // bytes that name no file
  const HANDLE handle = ::CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  *file = AsFileHandle(handle);
  return 0;
}

ListingFailure Failure(int error) { return {error, SystemErrorText(error)}; }

// The listing's failures that say the folder is not there: no such file or
// folder, no such drive or network share, a text that is no valid path, a
// file where a folder is named. An existing drive root with no file in it
// lists nothing as well.
bool IsNoFolder(int error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return true;
    default:
      return false;
  }
}

struct FindCloser {
  void operator()(HANDLE find) const { ::FindClose(find); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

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

  std::string NonEmptyFileAt(const std::string& path) override {
    if (path.empty()) return {};
    // Opened for its attributes alone, through every link, so that the name at the end can be asked.
    std::wstring wide;
    if (!win32::WidePath(path, &wide)) return {};
    const HANDLE handle = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    const std::unique_ptr<void, HandleCloser> open(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        ::GetFileType(handle) != FILE_TYPE_DISK || (info.nFileSizeHigh == 0 && info.nFileSizeLow == 0))
      return {};
    // Only the name at the end is asked of it, so a name that UTF-8 cannot hold keeps the path's own.
    wchar_t finalName[MAX_PATH * 4]{};
    const DWORD length = ::GetFinalPathNameByHandleW(handle, finalName, MAX_PATH * 4, FILE_NAME_NORMALIZED);
    std::string bytes;
    return length > 0 && length < MAX_PATH * 4 &&
                   win32::Utf8FromWide(std::wstring_view(finalName, length), &bytes)
               ? bytes
               : path;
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
  ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) override {
    names->clear();
    std::wstring pattern;
    if (!win32::WidePath(folder + "\\*.*", &pattern)) return {};  // bytes that name no folder
    // No wide call takes a longer path; some systems then say only that it is not there.
    if (pattern.size() > kLongestPath) return Failure(ERROR_FILENAME_EXCED_RANGE);
    WIN32_FIND_DATAW entry{};
    const HANDLE first = ::FindFirstFileW(pattern.c_str(), &entry);
    if (first == INVALID_HANDLE_VALUE) {
      const int error = LastError();
      return IsNoFolder(error) ? ListingFailure{} : Failure(error);
    }
    const FindHandle find(first);
    do {
      // A name with a lone surrogate has no UTF-8: it is listed with U+FFFD
      // in its place, which names no file, so that opening it fails.
      if ((entry.dwFileAttributes & kSkippedAttributes) == 0)
        names->push_back(win32::ShownUtf8(entry.cFileName));
    } while (::FindNextFileW(find.get(), &entry));
    if (const int error = LastError(); error != ERROR_NO_MORE_FILES) {
      names->clear();
      return Failure(error);
    }
    return {};
  }

  // Asked as the listing asks, with the separator: C: is the drive's root,
  // and an empty folder the root of the current drive.
  bool IsFolder(const std::string& folder) override {
    std::wstring wide;
    if (!win32::WidePath(folder + "\\", &wide)) return false;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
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
