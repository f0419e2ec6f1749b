// Lines that run on over many blocks: kept only as far as the rules look
// into a line, they give what the whole line gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "conversion/bml_movie.h"
#include "conversion/convert_folder.h"
#include "conversion/errors.h"
#include "conversion/line_keeper.h"
#include "tests/support/long_line_movies.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::LongLineMovie;
using test_support::Told;

struct Converted {
  test_support::Bytes frames;
  std::vector<Told> told;
  std::string error;
};

Converted ConvertWith(const std::string& folder, const std::string& destination, bool listen, bool warnings,
                      bool referenceOnly) {
  Converted converted;
  ConvertOptions options = test_support::TestOptions();
  options.diagnostics.warnings = warnings;
  options.paths.referenceOnly = referenceOnly;
  if (listen) {
    options.diagnostics.sink = [&](const Diagnostic& diagnostic) {
      converted.told.push_back({diagnostic.line,
                                diagnostic.kind == DiagnosticKind::kError ? "error" : "warning",
                                std::string(diagnostic.text)});
    };
  }
  try {
    ConvertFolder(
        folder, destination, [](std::string_view) {}, [](std::string_view) {}, options);
  } catch (const ConversionError& error) {
    converted.error = error.Message();
  }
  converted.frames = test_support::ReadFile(destination);
  return converted;
}

std::vector<Told> ErrorsOf(const std::vector<Told>& told) {
  std::vector<Told> errors;
  for (const Told& one : told)
    if (one.kind == "error") errors.push_back(one);
  return errors;
}

// Runs of NUL bytes longer than two blocks, or, a byte a block, than every
// part of a line that a rule looks at.
TEST(LongLines, GiveWhatTheWholeLineGives) {
  const std::uint64_t run =
      test_support::TestRunSettings().ioBatchSize == 1 ? 3000 : 2 * kDefaultIoBatchSize + 4321;
  for (const LongLineMovie& movie : test_support::LongLineMovies(run)) {
    SCOPED_TRACE(movie.name);
    test_support::TempFolder folder(test_support::FastTempParent());
    std::filesystem::create_directory(folder.path() / "in");
    test_support::WriteLongLineMovie((folder.path() / "in" / movie.name).string(), movie, run);
    const std::string source = (folder.path() / "in").string();
    const std::string destination = folder / "frames.bin";
    const struct {
      bool listen, warnings, referenceOnly;
    } ways[] = {{true, true, false}, {true, false, false}, {false, false, false}, {true, true, true}};
    for (const auto& way : ways) {
      const Converted converted =
          ConvertWith(source, destination, way.listen, way.warnings, way.referenceOnly);
      EXPECT_EQ(converted.frames, movie.frames) << "listening " << way.listen << ", warnings " << way.warnings
                                                << ", rules alone " << way.referenceOnly;
      EXPECT_EQ(converted.error, movie.error);
      const std::vector<Told> expected = !way.listen    ? std::vector<Told>{}
                                         : way.warnings ? movie.told
                                                        : ErrorsOf(movie.told);
      EXPECT_EQ(converted.told, expected);
    }
  }
}

// A line of more than 4 GiB, fed in runs as a line that runs on over many
// blocks is: its characters count on past 2^32 on a 32-bit system too, so
// a searched text that straddles that mark is kept whole, nothing past it
// is kept again as if the line began anew, and its length is counted whole.
TEST(LongLines, ALinePastFourGibibytesKeepsTheSearchedTextAcrossTheMark) {
  if (test_support::TestRunSettings().ioBatchSize == 1)
    GTEST_SKIP() << "the same run as in the batched suite: no file is read";
  constexpr std::uint64_t kMark = std::uint64_t{1} << 32;
  InputFile::LongLine line;
  LineKeeper keeper(kBmlLineReach, line);
  const std::string_view front = "<FRAME", back = "DURATION=\"250\">";
  keeper.Feed(front.data(), front.size());
  // NUL bytes up to the fourth character before the mark, where DURATION= begins.
  const std::vector<char> nuls(std::size_t{1} << 20, '\0');
  for (std::uint64_t at = front.size(); at < kMark - 4;) {
    const auto run = static_cast<std::size_t>(std::min<std::uint64_t>(nuls.size(), kMark - 4 - at));
    keeper.Feed(nuls.data(), run);
    at += run;
  }
  keeper.Feed(back.data(), back.size());
  // The head, NUL bytes to its end, then the searched text and what follows it.
  const std::string head = std::string(front) + std::string(kBmlLineReach.head - front.size(), '\0');
  EXPECT_EQ(keeper.Finish(), head + std::string(back));
  EXPECT_EQ(line.length, kMark - 4 + back.size());
}

}  // namespace
}  // namespace varnolux
