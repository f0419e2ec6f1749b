#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_run.h"
#include "tests/support/conversion_outcome.h"

namespace varnolux::fuzz {

using test_support::ConversionOutcome;

/// A converter of one movie, as a run calls it.
using MovieConverter = std::function<void(ConversionRun& run, const std::string& path)>;

/// Writes the bytes to a scratch file of this process and converts it with
/// the converter into a scratch frame file, at the given I/O batch size: the
/// frame file's bytes and the failure.
ConversionOutcome ConvertMovie(const MovieConverter& convert, std::string_view movie, std::size_t ioBatch);

/// The movie converted at the usual batch size, once it is shown that blocks
/// that end inside frames, and for shorter movies batches of 3 bytes and one
/// byte per call, give the same.
ConversionOutcome ConvertAtEveryBatchSize(const MovieConverter& convert, std::string_view movie);

/// The lines of a movie as the line reader yields them: split at LF (no line
/// after a last LF), CR dropped, codes 0-32 trimmed, a-z upper-cased.
std::vector<std::string> MovieLines(std::string_view movie);

/// Stops the fuzzer with the message: a property does not hold.
[[noreturn]] void Fail(const std::string& message);

}  // namespace varnolux::fuzz
