#include "platform/listing_order.h"

#include <gtest/gtest.h>

#include <string>

namespace varnolux {
namespace {

std::string Shown(const std::string& name) {
  std::string shown;
  for (const char byte : name) {
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x20 && c < 0x7F) {
      shown += byte;
    } else {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kDigits[c >> 4];
      shown += kDigits[c & 0xF];
    }
  }
  return '"' + shown + '"';
}

// Each pair is listed first before second, and never the other way round;
// where the plain byte order would put them the other way, it says why not.
TEST(ListsBefore, PutsTheFirstOfEachPairFirst) {
  const struct {
    std::string first, second;
  } cases[] = {
      {"a", "B"},    // a-z count as A-Z, though 'B' < 'a' as bytes
      {"B", "b"},    // equal upper-cased: the bytes decide
      {"AB", "Ab"},  // ... at the first byte that differs
      {"Ab", "aB"},
      {"a", "_"},  // '_' sorts after 'Z', and so after 'a' too
      {"z", "["},  // '[' is the byte after 'Z'
      {"Z", "`"},  // '`' is the byte before 'a': not a letter
      {"~", "\x7F"},
      {"z", "\x80"},  // bytes from 0x80 compare unsigned, after ASCII
      {"\x7F", "\xFF"},
      {"\xC3\x89", "\xC3\xA9"},  // only ASCII letters are upper-cased
      {"F", "\xE9"},             // ... so 0xE9 is no 'e': it stays after 'F'
      {"a", "AB"},               // a name before every longer name it begins
      {"A", "a0"},
      {"", "\x01"},                       // the empty name before all
      {std::string("a\0b", 3), "a\x01"},  // NUL is a byte like any other
      {"movie.bml", "MOVIE.BML2"},
      {"MOVIE.BLM", "movie.blm"},
  };
  for (const auto& [first, second] : cases) {
    EXPECT_TRUE(ListsBefore(first, second)) << Shown(first) << " before " << Shown(second);
    EXPECT_FALSE(ListsBefore(second, first)) << Shown(second) << " not before " << Shown(first);
  }
}

TEST(ListsBefore, PutsNoNameBeforeItself) {
  for (const std::string name : {"", "a", "A", "\x80", "a.blm", "\xFF\xFF"})
    EXPECT_FALSE(ListsBefore(name, name)) << Shown(name);
}

}  // namespace
}  // namespace varnolux
