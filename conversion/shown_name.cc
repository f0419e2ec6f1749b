/*
 * Escapes control bytes for display. ShownName writes each byte that IsControl accepts as \x and
 * two lowercase hex digits, so 0x1B becomes \x1b. HasControlBytes tests for the same bytes.
 */
#include "conversion/shown_name.h"

#include <algorithm>

namespace varnolux {
namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

bool HasControlBytes(std::string_view name) { return std::any_of(name.begin(), name.end(), IsControl); }

std::string ShownName(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(name.size());
  for (const char c : name) {
    if (!IsControl(c)) {
      shown += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0xF];
  }
  return shown;
}

}  // namespace varnolux
