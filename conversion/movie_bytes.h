#pragma once

#include <string_view>

// What single bytes of a movie are to every rule that reads one.

namespace varnolux {

/// Codes 0 to 32, which trimming removes.
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// a-z as A-Z, every other byte as it is. Without a branch, so that the
/// compiler may treat many bytes at once.
constexpr char UpperCase(char c) {
  const bool lower = static_cast<unsigned char>(c - 'a') < 26;
  return static_cast<char>(c - (lower ? 'a' - 'A' : 0));
}

/// Removes codes 0-32 at both ends.
inline std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace varnolux
