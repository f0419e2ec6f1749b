#include "conversion/fast/word_digits.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "conversion/parse_integer.h"

namespace varnolux {
namespace {

// The digits read a word at a time must give what the digits read one by
// one give, whatever the bytes after them that the word also holds.
TEST(PlainDigitsInWords, ReadsAsPlainDigitsDo) {
  std::mt19937 random(2112);
  const auto digit = [&] { return static_cast<char>('0' + random() % 10); };
  const auto anyByte = [&] { return static_cast<char>(random() % 256); };
  int plain = 0;
  for (std::size_t count = 0; count <= 10; ++count) {
    // Every byte value at every place of the digits, the rest digits, and
    // after them bytes that are digits, or borrow, or carry.
    for (std::size_t place = 0; place < std::max<std::size_t>(count, 1); ++place) {
      for (int value = 0; value < 256; ++value) {
        for (const char after : {'0', '9', '\0', '\xFF', '/', ':', ' '}) {
          std::array<char, 24> bytes;
          bytes.fill(after);
          for (std::size_t at = 0; at < count; ++at) bytes[at] = digit();
          if (place < count) bytes[place] = static_cast<char>(value);
          const std::int32_t expected = PlainDigits({bytes.data(), count});
          plain += expected >= 0;
          ASSERT_EQ(PlainDigitsInWords(bytes.data(), count), expected)
              << "count " << count << ", byte " << value << " at " << place << ", then " << int{after};
        }
      }
    }
    // Random texts of digits now and then broken by another byte.
    for (int trial = 0; trial < 2000; ++trial) {
      std::array<char, 24> bytes;
      for (char& c : bytes) c = random() % 4 == 0 ? anyByte() : digit();
      for (std::size_t at = 0; at < count; ++at)
        if (random() % 16 != 0) bytes[at] = digit();
      const std::int32_t expected = PlainDigits({bytes.data(), count});
      plain += expected >= 0;
      ASSERT_EQ(PlainDigitsInWords(bytes.data(), count), expected)
          << "count " << count << ": " << std::string(bytes.data(), count);
    }
  }
  EXPECT_GT(plain, 10000);  // plain digits were read, not only failures
  // The largest values of each length.
  EXPECT_EQ(PlainDigitsInWords("99999999\n", 8), 99999999);
  EXPECT_EQ(PlainDigitsInWords("999999999\n______", 9), 999999999);
  EXPECT_EQ(PlainDigitsInWords("00000007\n", 8), 7);
  EXPECT_EQ(PlainDigitsInWords("7\"><>>>>", 1), 7);
}

}  // namespace
}  // namespace varnolux
