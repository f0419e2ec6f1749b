#pragma once
// Text between the programs and Windows: every name, path and text inside the
// programs is UTF-8 bytes, as on Linux, and goes to Windows through its wide
// (UTF-16) calls, so that no code page maps a name to a look-alike.
#include <string>
#include <string_view>

namespace varnolux::win32 {

/// The UTF-16 text of UTF-8 bytes; false when the bytes are no UTF-8.
bool WideFromUtf8(std::string_view bytes, std::wstring* wide);

/// The UTF-8 bytes of UTF-16 text; false when it holds a lone surrogate,
/// which no UTF-8 holds.
bool Utf8FromWide(std::wstring_view wide, std::string* bytes);

/// The UTF-8 bytes, with U+FFFD for what cannot be told (for display only).
std::string ShownUtf8(std::wstring_view wide);

/// The path as the wide file calls take it: longer ones than the system's
/// old limit of 260 characters are made absolute with the \\?\ prefix, which
/// lifts the limit. False when the path is no UTF-8.
bool WidePath(std::string_view path, std::wstring* wide);

}  // namespace varnolux::win32
