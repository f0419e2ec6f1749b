/*
 * Reads the integer forms that PlainDigits declines. Parse cuts the text at a NUL, skips leading
 * spaces and picks decimal or hexadecimal by the first characters. ParseOtherForms raises
 * EConvertError when no form fits.
 */
#include "conversion/parse_integer.h"

#include <optional>
#include <string>

#include "conversion/errors.h"
#include "conversion/movie_bytes.h"

namespace varnolux {
namespace {

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  // Negative numbers may reach 2^31, so "-2147483648" is read, while "2147483648" exceeds the
  // positive limit. The int64 value cannot overflow, as it is checked after each digit.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  int significant = 0;
  for (const char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    // Leading zeros are not counted: "$000000001" has one significant digit, and nine significant
    // digits would not fit in 32 bits.
    if (significant > 0 || digit != 0) ++significant;
    if (significant > 8) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  // Eight digits are taken as two's complement: "$FFFFFFFF" gives -1.
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> Parse(std::string_view text) {
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // Only spaces are skipped, and only in front: any byte after the digits, a trailing space
  // included, fails.
  if (text.empty()) return std::nullopt;
  switch (text.front()) {
    case '-':
      // A sign is followed by decimal digits only: "-$10" and a bare "-" fail.
      return ParseDecimal(text.substr(1), true);
    case '+':
      return ParseDecimal(text.substr(1), false);
    case '$':
    case 'X':
    case 'x':
      return ParseHex(text.substr(1));
  }
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'X' || text[1] == 'x'))
    return ParseHex(text.substr(2));
  return ParseDecimal(text, false);
}

}  // namespace

std::int32_t parse_integer::ParseOtherForms(std::string_view text) {
  if (const auto value = Parse(text)) return *value;
  // The message quotes the text as given, including anything after a NUL.
  throw EConvertError("'" + std::string(text) + "' ist kein gültiger Integerwert");
}

}  // namespace varnolux
