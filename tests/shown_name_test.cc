/*
 * Checks that ShownName escapes each control byte in these cases as \x and two hex digits while
 * leaving spaces, UTF-8 and backslashes alone. It also checks that HasControlBytes agrees with
 * whether escaping changed the name.
 */
#include "conversion/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace varnolux {
namespace {

TEST(ShownName, EscapesControlBytesAndKeepsTheRest) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"heart.blm", "heart.blm"},
      {"", ""},
      {"\x1b]0;title\x07.blm", "\\x1b]0;title\\x07.blm"},
      {"new\nline.blm", "new\\x0aline.blm"},
      {std::string("nul\0.bml", 8), "nul\\x00.bml"},
      {"tab\there\x7f", "tab\\x09here\\x7f"},
      {"\x1f \x20", "\\x1f  "},
      {"Gr\xC3\xBC\xC3\x9F"
       "e.blm",
       "Gr\xC3\xBC\xC3\x9F"
       "e.blm"},  // UTF-8 stays readable
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownName(c.name), c.shown) << c.shown;
    // The empty and plain names must give false here, since escaping leaves them unchanged.
    EXPECT_EQ(HasControlBytes(c.name), c.name != c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace varnolux
