/*
 * Orders folder names case-insensitively for a-z only, with length and then raw bytes breaking
 * ties.
 */
#include "platform/listing_order.h"

#include <algorithm>
#include <cstddef>

namespace varnolux {
namespace {

int UpperCased(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

}  // namespace

bool ListsBefore(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int x = UpperCased(a[i]), y = UpperCased(b[i]);
    if (x != y) return x < y;
  }
  // A strict prefix lists first, so "AB" comes before "abc". Only names equal up to case fall
  // through to the bytes, so "A" comes before "a" because 65 < 97.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // std::string compares bytes as unsigned
}

}  // namespace varnolux
