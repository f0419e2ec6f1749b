/*
 * Checks a converter against a model's expected result for one movie. A model fills an
 * ExpectedMovie with the frame bytes, including tick bytes from AppendModelTicks, and calls
 * NoNumber or ReadPastEnd when the run must fail. CheckAgainstModel then converts the movie at
 * every batch size twice: once plainly, and once collecting diagnostics. After each pass, Compare
 * fails on the first difference in frames, failure, message or number.
 */
#include "fuzz/movie_model.h"

#include <algorithm>
#include <utility>

#include "fuzz/fuzz_support.h"
#include "fuzz/integer_model.h"

namespace varnolux::fuzz {
namespace {

using Told = std::vector<std::pair<std::size_t, std::string>>;

std::string Describe(const std::vector<std::uint8_t>& made, const std::vector<std::uint8_t>& expected) {
  // std::mismatch over both full ranges stops at the shorter end, so when one frame file is a
  // prefix of the other the reported byte is the shorter length.
  const auto [at, unused] = std::mismatch(made.begin(), made.end(), expected.begin(), expected.end());
  return "the frame file differs from the model at byte " + std::to_string(at - made.begin()) + " (" +
         std::to_string(made.size()) + " bytes made, " + std::to_string(expected.size()) + " expected)";
}

// The frames are checked before the failure flag, and the flag before the message, so the first of
// these that differs is the one reported.
void Compare(const ConversionOutcome& outcome, const ExpectedMovie& expected) {
  if (outcome.frames != expected.frames) Fail(Describe(outcome.frames, expected.frames));
  if (outcome.failed != expected.failed)
    Fail(expected.failed ? "converted a movie that fails with: " + expected.error
                         : "failed a movie that converts: " + outcome.error);
  // This is also checked when both runs succeed, so a successful outcome must then carry the
  // model's empty text and number 0.
  if (outcome.error != expected.error || outcome.errorNumber != expected.number)
    Fail("failed with '" + outcome.error + "' instead of '" + expected.error + "'");
}

}  // namespace

void ExpectedMovie::NoNumber(std::string_view text, std::size_t onLine) {
  failed = true;
  error = ModelNoNumberMessage(text);
  line = onLine;
}

void ExpectedMovie::ReadPastEnd(std::size_t onLine) {
  failed = true;
  error = "Versuch hinter dem Dateiende zu lesen";
  // 100 is the conversion's own number for a read at the end of a file (kReadPastEnd).
  number = 100;
  line = onLine;
}

std::string_view ModelTrim(std::string_view text) {
  // Bytes are compared as unsigned so that bytes 128 to 255 are never taken for blanks.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

void AppendModelTicks(std::int32_t milliseconds, std::vector<std::uint8_t>& frames) {
  // The cast wraps negative durations, only the low 16 bits count, and partial ticks are dropped.
  // For example, 70000 ms gives 4464 and 223 ticks (bytes 223, 0), and -20 ms gives 65516 and 3275
  // ticks (bytes 203, 12).
  const std::uint32_t low16 = static_cast<std::uint32_t>(milliseconds) % 65536;
  const std::uint32_t ticks = low16 / 20;
  frames.push_back(static_cast<std::uint8_t>(ticks % 256));
  frames.push_back(static_cast<std::uint8_t>(ticks / 256));
}

void CheckAgainstModel(PlainConverter plain, PlacingConverter placing, std::string_view movie,
                       const ExpectedMovie& expected) {
  Compare(ConvertAtEveryBatchSize(plain, movie), expected);

  // The failure, and nothing else, is told once, on its line.
  const Told expectedTold = expected.failed ? Told{{expected.line, expected.error}} : Told{};
  const auto placed = [&](ConversionRun& run, const std::string& path) {
    Told told;
    // Any diagnostic other than an error fails at once, and each error is kept with its line for
    // the checks below.
    const DiagnosticOptions options{[&told](const Diagnostic& diagnostic) {
      if (diagnostic.kind != DiagnosticKind::kError) Fail("a warning from a run that asked for none");
      told.emplace_back(diagnostic.line, std::string(diagnostic.text));
    }};
    try {
      placing(run, path, options);
    } catch (...) {
      // A failing run must have told exactly one error: the model's text on the model's line. The
      // exception is rethrown so that the run still ends in failure for the comparison.
      if (told != expectedTold)
        Fail("the failure told as " +
             (told.empty() ? std::string("nothing") : "line " + std::to_string(told[0].first)) +
             " instead of line " + std::to_string(expected.line));
      throw;
    }
    if (!told.empty()) Fail("a failure told by a run that succeeded");
  };
  Compare(ConvertAtEveryBatchSize(placed, movie), expected);
}

}  // namespace varnolux::fuzz
