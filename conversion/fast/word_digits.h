#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "conversion/parse_integer.h"

namespace varnolux {

/// PlainDigits of the count bytes from digits on, the same value or -1, read
/// eight bytes at a step without a branch a digit: for the fast frame paths,
/// whose durations change in length from frame to frame. The eight bytes
/// from digits on must be readable, whatever the count.
inline std::int32_t PlainDigitsInWords(const char* digits, std::size_t count) {
  constexpr std::uint64_t kZeros = 0x3030303030303030;  // eight '0'
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0;
  if (count - 1 >= 8) return count == 9 ? PlainDigits({digits, count}) : -1;
  std::uint64_t word;
  std::memcpy(&word, digits, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  // The first digit in the lowest byte: the digits' values are moved to the
  // top bytes, and zeros put before them, which leave the value as it is.
  // A borrow only runs from a byte to the bytes after it: those moved out,
  // or those after a byte that is no digit, which the test finds.
  const std::uint64_t values = (word - kZeros) << (8 * (8 - count));
  // Every byte is 0 to 9 when its high half is 0, also after adding 6: no
  // byte can carry into the next before the first test has failed.
  if (((values | (values + 0x0606060606060606)) & kHighNibbles) != 0) return -1;
  // Pairs of digits, then fours, then the eight, each the higher times the
  // power of ten plus the lower.
  std::uint64_t value = values;
  value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FF;
  value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFF;
  value = (value * 10000 + (value >> 32)) & 0xFFFFFFFF;
  return static_cast<std::int32_t>(value);
}

}  // namespace varnolux
