#pragma once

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

}  // namespace varnolux
