#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/diagnostics.h"

namespace varnolux::fuzz {

/// What a model says converting one movie gives: the whole frame file, and
/// the failure with the line it is placed on (0 for none).
struct ExpectedMovie {
  std::vector<std::uint8_t> frames;
  bool failed = false;
  std::string error;
  int number = 0;  // of a failed file operation
  std::size_t line = 0;

  /// The run ends here with a refused number, on the given line.
  void NoNumber(std::string_view text, std::size_t onLine);
  /// The run ends here, having read past the end of the movie.
  void ReadPastEnd(std::size_t onLine);
};

/// Codes 0 to 32 removed at both ends.
std::string_view ModelTrim(std::string_view text);

/// Appends the two tick bytes of a frame: the low 16 bits of the duration,
/// unsigned, in whole ticks of 20 ms, low byte first.
void AppendModelTicks(std::int32_t milliseconds, std::vector<std::uint8_t>& frames);

using PlainConverter = void (*)(ConversionRun& run, const std::string& path);
using PlacingConverter = void (*)(ConversionRun& run, const std::string& path,
                                  const DiagnosticOptions& options);

/// Converts the movie at every batch size, plainly and with its failure
/// placed, and stops the fuzzer where anything differs from the model.
void CheckAgainstModel(PlainConverter plain, PlacingConverter placing, std::string_view movie,
                       const ExpectedMovie& expected);

}  // namespace varnolux::fuzz
