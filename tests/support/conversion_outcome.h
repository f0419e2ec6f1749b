#pragma once

// What a conversion gave, as every test and fuzzer that compares conversions
// holds it. Free of GoogleTest, so that the fuzzers take it too.

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/errors.h"

namespace varnolux::test_support {

/// What one conversion gave: what it logged and told, how it failed, and the
/// frame file after it. A helper fills what it gathers; the rest stays empty.
struct ConversionOutcome {
  std::vector<std::string> log;          // the names logged, in order
  std::vector<std::string> folderTexts;  // what was said of the folder itself
  std::vector<std::string> diagnostics;  // "error, line 3: ..." or "warning, line 3: ..."
  bool failed = false;
  std::string error;                 // the failure's message; empty after success
  int errorNumber = 0;               // of an EInOutError
  std::vector<std::uint8_t> frames;  // the frame file's bytes
  bool frameFileMissing = false;     // no frame file at all after it

  bool operator==(const ConversionOutcome&) const = default;
};

/// Does the conversion; a conversion failure it raises is kept in the outcome.
template <typename Conversion>
void KeepFailure(ConversionOutcome& outcome, Conversion&& conversion) {
  try {
    conversion();
  } catch (const EInOutError& error) {
    outcome.failed = true;
    outcome.error = error.Message();
    outcome.errorNumber = error.Number();
  } catch (const ConversionError& error) {
    outcome.failed = true;
    outcome.error = error.Message();
  }
}

}  // namespace varnolux::test_support
