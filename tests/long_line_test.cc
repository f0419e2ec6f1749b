// Lines that run on over many blocks: kept only as far as the rules look
// into a line, they give what the whole line gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/convert_folder.h"
#include "conversion/errors.h"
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

}  // namespace
}  // namespace varnolux
