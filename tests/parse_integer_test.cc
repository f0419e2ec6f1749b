/*
 * Tests that ParseInteger accepts a decimal number with an optional sign and leading spaces, or a
 * hexadecimal one after $, X, x, 0X or 0x. Every other text must raise EConvertError with a
 * message quoting the text whole.
 */
#include "conversion/parse_integer.h"

#include <gtest/gtest.h>

#include "conversion/errors.h"

namespace varnolux {
namespace {

TEST(ParseInteger, AcceptsEveryForm) {
  // Hex digits fill all 32 bits and are read as two's complement, so $FFFFFFEC (4294967276) less
  // 2^32 gives -20. -2147483647 - 1 is written this way because 2147483648 does not fit in an int.
  const struct {
    std::string_view text;
    std::int32_t value;
  } cases[] = {
      {"0", 0},
      {"100", 100},
      {"010", 10},  // a leading zero is no octal
      {"+100", 100},
      {"-20", -20},
      {"-0", 0},
      {"   42", 42},
      {"999999999", 999999999},
      {"1000000000", 1000000000},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"00000000002147483647", 2147483647},
      {"$64", 100},
      {"X64", 100},
      {"x64", 100},
      {"0X64", 100},
      {"0x64", 100},
      {"$ff", 255},
      {"$aBcD", 0xABCD},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", -2147483647 - 1},
      {"$FFFFFFFF", -1},
      {"$FFFFFFEC", -20},
      {"$000000000001", 1},  // leading zeros are not significant
      {"  $10", 16},
      {std::string_view("12\0junk", 7), 12},  // NUL ends the text
      {std::string_view("7\0", 2), 7},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}

TEST(ParseInteger, RejectsEverythingElseQuotingTheWholeText) {
  const std::string_view cases[] = {
      "",
      " ",
      "   ",
      "-",
      "+",
      "$",
      "X",
      "0X",
      "0x",
      "100 ",
      "100 MS",
      "1.5",
      "1e3",
      "--1",
      "+-1",
      "- 5",
      "+ 5",
      "-$14",
      "+$14",
      "-0x14",
      "$-14",
      "2147483648",
      "-2147483649",
      "99999999999",
      "$100000000",
      "$123456789",
      "0x1FFFFFFFF",
      "$G",
      "\t5",
      "5\t",
      "0b1",
      "١",
      std::string_view("\0"
                       "5",
                       2),
  };
  // Among the rejected texts are a sign before a hex prefix, trailing or tab blanks, and values
  // beyond 32 bits, such as $100000000.
  for (const std::string_view text : cases) {
    try {
      ParseInteger(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& error) {
      // The quote holds the text as given, including any bytes after a NUL, so the text of a NUL
      // followed by 5 is quoted with both bytes.
      EXPECT_EQ(error.Message(), "'" + std::string(text) + "' ist kein gültiger Integerwert");
    }
  }
}

}  // namespace
}  // namespace varnolux
