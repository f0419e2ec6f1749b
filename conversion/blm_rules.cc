#include "conversion/blm_rules.h"

#include <algorithm>
#include <string>

#include "conversion/movie_bytes.h"
#include "conversion/parse_integer.h"

namespace varnolux {

// A BLM movie is read with its letters kept, as only a duration's text can
// show them, in the failure's message, which quotes it upper-cased: the
// parse reads both cases alike, so only a text with a-z is upper-cased here.
std::int32_t ParseBlmDuration(std::string_view text) {
  const auto lower = [](char c) { return UpperCase(c) != c; };
  if (std::none_of(text.begin(), text.end(), lower)) return ParseInteger(text);
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperCase);
  return ParseInteger(upper);
}

}  // namespace varnolux
