#pragma once

#include <cstdint>
#include <string_view>

namespace varnolux {

/// Parses a signed 32-bit number: blanks first, then decimal digits with an
/// optional sign, or a hexadecimal prefix ($, X, 0X in either case) and at
/// most 8 significant hexadecimal digits in two's complement. Nothing may
/// follow; a NUL byte ends the text. Raises EConvertError otherwise.
inline std::int32_t ParseInteger(std::string_view text);

/// One to nine plain digits, as ParseInteger reads them, read without a
/// branch a digit; -1 when the text is empty, longer or holds another byte.
inline std::int32_t PlainDigits(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return -1;
  std::uint32_t value = 0;
  bool plain = true;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(digits[at]) - '0');
    plain &= digit <= 9;
    value = value * 10 + digit;
  }
  return plain ? static_cast<std::int32_t>(value) : -1;
}

namespace parse_integer {
/// Every form but the usual one, and the failure.
std::int32_t ParseOtherForms(std::string_view text);
}  // namespace parse_integer

// Most numbers of a movie are a few plain digits, which no other rule reads
// otherwise and nine of which cannot overflow: they are read inline.
inline std::int32_t ParseInteger(std::string_view text) {
  const std::int32_t plain = PlainDigits(text);
  return plain >= 0 ? plain : parse_integer::ParseOtherForms(text);
}

}  // namespace varnolux
