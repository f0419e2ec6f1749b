// ParseInteger against a second reading of its rule, made in the fuzzers'
// own model in another way: the digits compared as text with the range
// limits, never added up.
#include <cstdint>
#include <optional>
#include <string>

#include "conversion/errors.h"
#include "conversion/parse_integer.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/integer_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnolux::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> expected = ModelInteger(text);
  try {
    const std::int32_t value = varnolux::ParseInteger(text);
    if (!expected) Fail("accepted a text that is no number: " + std::string(text));
    if (value != *expected) Fail("a different value for " + std::string(text));
  } catch (const varnolux::EConvertError& error) {
    if (expected) Fail("rejected the number " + std::string(text));
    if (error.Message() != ModelNoNumberMessage(text)) Fail("the message does not quote the whole text");
  }
  return 0;
}
