#include "platform/win32_text.h"

#include <windows.h>

namespace varnolux::win32 {
namespace {

// Below the old limit with room for a name of 8.3 and its end: a folder's
// path must leave 12 characters for CreateDirectory.
constexpr std::size_t kShortPath = MAX_PATH - 12;

}  // namespace

bool WideFromUtf8(std::string_view bytes, std::wstring* wide) {
  wide->clear();
  if (bytes.empty()) return true;
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide->resize(static_cast<std::size_t>(length));
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, wide->data(), length) ==
         length;
}

bool Utf8FromWide(std::wstring_view wide, std::string* bytes) {
  bytes->clear();
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  bytes->resize(static_cast<std::size_t>(length));
  return ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, bytes->data(), length,
                               nullptr, nullptr) == length;
}

std::string ShownUtf8(std::wstring_view wide) {
  std::string bytes;
  if (Utf8FromWide(wide, &bytes) || wide.empty()) return bytes;
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  bytes.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  if (length > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

bool WidePath(std::string_view path, std::wstring* wide) {
  if (!WideFromUtf8(path, wide)) return false;
  if (wide->size() < kShortPath || wide->starts_with(L"\\\\?\\")) return true;
  // The prefixed form takes no '/', no "." or ".." and no relative path:
  // the full path is what the system would have made of it.
  const DWORD length = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (length == 0) return true;  // the call itself then reports the failure
  std::wstring full(length, L'\0');
  const DWORD written = ::GetFullPathNameW(wide->c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return true;
  full.resize(written);
  if (full.starts_with(L"\\\\.\\")) return true;  // a device keeps its own form
  *wide = full.starts_with(L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
  return true;
}

}  // namespace varnolux::win32
