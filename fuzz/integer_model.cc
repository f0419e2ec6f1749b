/*
 * Decides, from text rules alone, which 32-bit integer a text stands for, and words the refusal of
 * a text that is none. ModelInteger cuts the text at a NUL, skips leading blanks, then reads
 * either a hexadecimal prefix or an optional sign with decimal digits. The range is checked by
 * comparing digit strings with the limits before anything is converted, so stoll and stoul never
 * meet a number they cannot hold.
 */
#include "fuzz/integer_model.h"

#include <algorithm>
#include <string>

namespace varnolux::fuzz {
namespace {

bool AllOf(std::string_view text, std::string_view allowed) {
  return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  const auto first = digits.find_first_not_of('0');
  // All zeros give an empty view, which the callers read as 0.
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Whether digits (no leading zeros) stand for at most limit (the same).
bool AtMost(std::string_view digits, std::string_view limit) {
  // Longer means larger; equal lengths compare as text, so "99" is below "100" by length and
  // "2147483647" is at most itself.
  return digits.size() != limit.size() ? digits.size() < limit.size() : digits <= limit;
}

}  // namespace

std::optional<std::int32_t> ModelInteger(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  if (text.empty()) return std::nullopt;
  constexpr std::string_view kDecimal = "0123456789", kHex = "0123456789ABCDEFabcdef";
  std::string_view hex;
  if (text[0] == '$' || text[0] == 'X' || text[0] == 'x') {
    hex = text.substr(1);
  } else if (text.starts_with("0X") || text.starts_with("0x")) {
    hex = text.substr(2);
  } else {
    const bool negative = text[0] == '-';
    const std::string_view digits = text[0] == '-' || text[0] == '+' ? text.substr(1) : text;
    if (!AllOf(digits, kDecimal)) return std::nullopt;
    const std::string_view significant = WithoutLeadingZeros(digits);
    // The negative limit is one larger: "-2147483648" passes while "2147483648" does not.
    if (!AtMost(significant, negative ? "2147483648" : "2147483647")) return std::nullopt;
    // The magnitude is held in 64 bits, so 2147483648 fits before it is negated.
    const std::int64_t magnitude = significant.empty() ? 0 : std::stoll(std::string(significant));
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  }
  if (!AllOf(hex, kHex)) return std::nullopt;
  const std::string_view significant = WithoutLeadingZeros(hex);
  if (significant.size() > 8) return std::nullopt;
  const auto bits = significant.empty() ? 0ul : std::stoul(std::string(significant), nullptr, 16);
  // Eight hexadecimal digits fill 32 bits and are read as two's complement: "$FFFFFFFF" gives -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

std::string ModelNoNumberMessage(std::string_view text) {
  return "'" + std::string(text) + "' ist kein gültiger Integerwert";
}

}  // namespace varnolux::fuzz
