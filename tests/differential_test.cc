// The fast paths and every kernel held to the rules: long random movies are
// converted by the reference path (every line read by the rules, byte by
// byte) and by the fast paths with each kernel, and must give the same frame
// file, the same diagnostics at the same lines and the same failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "conversion/convert_folder.h"
#include "conversion/errors.h"
#include "conversion/frame_layout.h"
#include "conversion/io_batch.h"
#include "conversion/kernels/kernels.h"
#include "tests/support/movie_support.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

enum class Format { kBlm, kBml };
enum class LineEnd { kLf, kCrLf };
// How the movie's second half ends it: not at all, by a duration that fails
// to parse, or by a frame cut off (by the end of a BLM movie, by the next
// frame of a BML movie).
enum class Ending { kWhole, kFailingDuration, kCutOffFrame };

struct MovieCase {
  const char* name;
  Format format;
  LineEnd ends;
  int frames;
  bool linesBetween;  // blank and comment lines between frames
  int layoutBreaks;   // frames at which the lines take another layout
  Ending ending;
  std::size_t batch;  // bytes a read asks for
  unsigned seed;
};

// Long movies, far beyond the reach of the fast paths' first frame: the
// frames taken whole and the lines read where they stand make up most of
// each, and a failure in the second half lies past hundreds of them.
constexpr MovieCase kCases[] = {
    {"blm_short_plain", Format::kBlm, LineEnd::kLf, 30, false, 0, Ending::kWhole, kDefaultIoBatchSize, 1},
    {"blm_crlf_failing_duration", Format::kBlm, LineEnd::kCrLf, 3000, true, 20, Ending::kFailingDuration,
     kDefaultIoBatchSize, 2},
    {"blm_cut_off_by_the_end", Format::kBlm, LineEnd::kLf, 1200, true, 5, Ending::kCutOffFrame,
     kDefaultIoBatchSize, 3},
    {"blm_crlf_many_breaks_small_blocks", Format::kBlm, LineEnd::kCrLf, 400, false, 50, Ending::kWhole, 4096,
     4},
    {"blm_failing_duration_odd_blocks", Format::kBlm, LineEnd::kLf, 2500, true, 0, Ending::kFailingDuration,
     777, 5},
    {"blm_breaks_and_lines_between", Format::kBlm, LineEnd::kLf, 800, true, 40, Ending::kWhole,
     kDefaultIoBatchSize, 6},
    {"bml_short_plain", Format::kBml, LineEnd::kLf, 30, false, 0, Ending::kWhole, kDefaultIoBatchSize, 7},
    {"bml_crlf_failing_duration", Format::kBml, LineEnd::kCrLf, 3000, true, 20, Ending::kFailingDuration,
     kDefaultIoBatchSize, 8},
    {"bml_cut_off_by_the_next_frame", Format::kBml, LineEnd::kLf, 1500, true, 10, Ending::kCutOffFrame,
     kDefaultIoBatchSize, 9},
    {"bml_crlf_cut_off_small_blocks", Format::kBml, LineEnd::kCrLf, 600, false, 60, Ending::kCutOffFrame,
     4096, 10},
    {"bml_failing_duration_odd_blocks", Format::kBml, LineEnd::kLf, 2000, false, 0, Ending::kFailingDuration,
     777, 11},
    {"bml_breaks_and_lines_between", Format::kBml, LineEnd::kLf, 800, true, 30, Ending::kWhole,
     kDefaultIoBatchSize, 12},
    // Blocks of an odd size, many of which end between a CR and its LF.
    {"blm_crlf_blocks_cut_in_line_ends", Format::kBlm, LineEnd::kCrLf, 3000, false, 30, Ending::kWhole, 4093,
     13},
    {"bml_crlf_blocks_cut_in_line_ends", Format::kBml, LineEnd::kCrLf, 2500, false, 20,
     Ending::kFailingDuration, 4093, 14},
};

class MovieWriter {
 public:
  MovieWriter(const MovieCase& movieCase) : case_(movieCase), random_(movieCase.seed) {}

  std::string Write() {
    // The frames where the layout changes, and where the second half's end comes.
    std::vector<bool> breaks(static_cast<std::size_t>(case_.frames), false);
    for (int b = 0; b < case_.layoutBreaks; ++b) breaks[Below(case_.frames)] = true;
    const int endingFrame = case_.frames / 2 + Below(case_.frames - case_.frames / 2);
    if (case_.format == Format::kBlm) {
      Line("# a movie of " + std::to_string(case_.frames) + " frames");
    } else {
      Line("<blm width=\"18\" height=\"8\" bits=\"4\" frames=\"" + std::to_string(case_.frames) + "\">");
      Line("  <header><title>random</title></header>");
    }
    UsualLayout();
    for (int frame = 0; frame < case_.frames; ++frame) {
      if (breaks[static_cast<std::size_t>(frame)]) NewLayout();
      if (case_.linesBetween && Below(4) == 0) LinesBetween();
      const bool ending = frame == endingFrame && case_.ending != Ending::kWhole;
      if (case_.format == Format::kBlm) {
        BlmFrame(ending);
      } else {
        BmlFrame(ending);
      }
      if (ending && case_.ending == Ending::kCutOffFrame && case_.format == Format::kBlm) break;
    }
    if (case_.format == Format::kBml) Line("</blm>");
    return text_;
  }

 private:
  struct Layout {
    std::size_t rowLength = 18;  // characters of a row, or of a BML row text
    std::string rowFront;        // before a row, or before <row>
    std::string rowBack;         // after a row
    std::string tagFront;        // before the frame line
    std::string lineAfter;       // after the rows, with no line when "-none-"
    bool upperCaseTags = false;
    bool attributeFirst = false;        // another attribute before the duration
    bool blanksAroundDuration = false;  // of a BLM frame line, now and then
    std::string characters = "01";
  };

  int Below(int bound) { return static_cast<int>(random_() % static_cast<unsigned>(bound)); }
  template <typename T, std::size_t n>
  const T& Pick(const T (&choices)[n]) {
    return choices[Below(static_cast<int>(n))];
  }

  void Line(const std::string& line) { text_ += line + (case_.ends == LineEnd::kCrLf ? "\r\n" : "\n"); }

  // The layout of most movies, which the fast paths take: the movie begins with it.
  void UsualLayout() {
    layout_ = {};
    if (case_.format == Format::kBml) {
      layout_.rowFront = "  ";
      layout_.tagFront = " ";
      layout_.lineAfter = " </frame>";
      layout_.characters = "0123456789";
    } else {
      layout_.lineAfter = "-none-";
    }
  }

  void NewLayout() {
    // Mostly the usual layouts; now and then one that no fast path takes.
    static const std::size_t kLengths[] = {18, 18, 18, 19, 24, 31, 17, 40};
    static const char* const kFronts[] = {"", "", "", " ", "  ", "\t", "    ", "            "};
    static const char* const kBacks[] = {"", "", "", " ", "x", "  \t"};
    static const char* const kAfters[] = {"-none-", "-none-", "", "-"};
    layout_.rowLength = Pick(kLengths);
    layout_.rowFront = case_.format == Format::kBml || Below(4) == 0 ? Pick(kFronts) : "";
    layout_.rowBack = Pick(kBacks);
    layout_.tagFront = Pick(kFronts);
    layout_.lineAfter = case_.format == Format::kBml
                            ? (Below(4) == 0 ? "-none-" : Pick(kFronts) + std::string("</frame>"))
                            : Pick(kAfters);
    layout_.upperCaseTags = Below(3) == 0;
    layout_.blanksAroundDuration = Below(2) == 0;
    layout_.attributeFirst = Below(5) == 0;
    if (case_.format == Format::kBlm) {
      static const char* const kCharacters[] = {"01", "0007", "0x.1", "00000001"};
      layout_.characters = Pick(kCharacters);
    } else {
      static const char* const kCharacters[] = {
          "0123456789abcdef", "0123", "0123456789:;<=>?", "00f", "0?8", "/0?@a"};
      layout_.characters = Pick(kCharacters);
      // A movie may set its depth again.
      if (Below(4) == 0) Line("<blm bits=\"" + std::to_string(1 + Below(8)) + "\">");
    }
  }

  void LinesBetween() {
    static const char* const kBlm[] = {"", "   ", "# a comment", "; and another", "\t", "x@20"};
    static const char* const kBml[] = {"", "   ", "<!-- a comment -->", "<row>000000000000000000", "\t"};
    for (int line = Below(3); line >= 0; --line) Line(case_.format == Format::kBlm ? Pick(kBlm) : Pick(kBml));
  }

  std::string Duration() {
    static const char* const kDurations[] = {"20",  "40", "100", "60",  "1000", "65520", "0",
                                             "35",  "20", "100", "200", "-20",  "70000", "$14",
                                             "020", "7",  "180", "40",  "+40",  "999999"};
    return Pick(kDurations);
  }

  std::string Row() {
    std::string row = layout_.rowFront;
    for (std::size_t column = 0; column < layout_.rowLength; ++column)
      row += layout_.characters[static_cast<std::size_t>(Below(static_cast<int>(layout_.characters.size())))];
    return row + layout_.rowBack;
  }

  void BlmFrame(bool ending) {
    const bool failing = ending && case_.ending == Ending::kFailingDuration;
    std::string duration = failing ? "12x" : Duration();
    if (layout_.blanksAroundDuration && Below(3) == 0) {
      static const std::string kBlanks[] = {"", " ", "\t", "  ", " \t", std::string(1, '\0'), "\x1F"};
      duration = Pick(kBlanks) + duration + Pick(kBlanks);
    }
    Line(layout_.tagFront.empty() || Below(8) != 0 ? "@" + duration : layout_.tagFront + "@" + duration);
    const int rows = ending && case_.ending == Ending::kCutOffFrame ? Below(kRows) : kRows;
    for (int row = 0; row < rows; ++row) Line(Row());
    if (layout_.lineAfter != "-none-") Line(layout_.lineAfter);
  }

  void BmlFrame(bool ending) {
    const bool failing = ending && case_.ending == Ending::kFailingDuration;
    const std::string frame = layout_.upperCaseTags ? "<FRAME" : "<frame";
    const std::string duration = failing ? "4x" : Duration();
    Line(layout_.tagFront + frame + (layout_.attributeFirst ? " id=\"7\"" : "") + " duration=\"" + duration +
         "\">");
    const int rows = ending && case_.ending == Ending::kCutOffFrame ? 1 + Below(kRows - 1) : kRows;
    for (int row = 0; row < rows; ++row) {
      std::string line = Row();
      line.insert(layout_.rowFront.size(), layout_.upperCaseTags ? "<ROW>" : "<row>");
      Line(line);
    }
    if (layout_.lineAfter != "-none-") Line(layout_.lineAfter);
  }

  const MovieCase& case_;
  std::mt19937 random_;
  Layout layout_;
  std::string text_;
};

using test_support::ConversionOutcome;

struct RunChoice {
  bool warnings = false;
  bool referenceOnly = false;
  Kernel kernel = Kernel::kPortable;
};

// What one conversion gave: the frame file, every diagnostic with its line,
// and the failure.
ConversionOutcome Convert(const test_support::TempFolder& folder, const RunChoice& choice) {
  ConversionOutcome outcome;
  ConvertOptions options;
  options.ioBatchSize =
      test_support::TestRunSettings().ioBatchSize;  // the case's, as its ScopedIoBatchSize sets it
  options.diagnostics.warnings = choice.warnings;
  options.diagnostics.sink = [&outcome](const Diagnostic& diagnostic) {
    outcome.diagnostics.push_back(
        (diagnostic.kind == DiagnosticKind::kError ? "error, line " : "warning, line ") +
        std::to_string(diagnostic.line) + ": " + std::string(diagnostic.text));
  };
  options.paths.referenceOnly = choice.referenceOnly;
  options.paths.kernel = choice.kernel;
  const std::string frames = folder / "frames.bin";
  test_support::KeepFailure(outcome, [&] {
    ConvertFolder(
        folder / "in", frames, [](std::string_view) {}, [](std::string_view) {}, options);
  });
  outcome.frames = test_support::ReadFile(frames);
  return outcome;
}

// Each movie once, written to a folder of its own, with what the reference
// path makes of it with and without warnings.
struct ReferenceRun {
  std::unique_ptr<test_support::TempFolder> folder;
  ConversionOutcome plain;
  ConversionOutcome warned;
};

const ReferenceRun& Reference(std::size_t index) {
  static std::map<std::size_t, ReferenceRun> runs;
  ReferenceRun& run = runs[index];
  if (!run.folder) {
    const MovieCase& movieCase = kCases[index];
    run.folder = std::make_unique<test_support::TempFolder>(test_support::FastTempParent());
    std::filesystem::create_directory(run.folder->path() / "in");
    test_support::WriteFile(
        *run.folder / (movieCase.format == Format::kBlm ? "in/movie.blm" : "in/movie.bml"),
        MovieWriter(movieCase).Write());
    const test_support::ScopedIoBatchSize batch(movieCase.batch);
    run.plain = Convert(*run.folder, {false, true, WidestKernel()});
    run.warned = Convert(*run.folder, {true, true, WidestKernel()});
  }
  return run;
}

void ExpectSame(const ConversionOutcome& fast, const ConversionOutcome& reference) {
  EXPECT_EQ(fast.failed, reference.failed);
  EXPECT_EQ(fast.error, reference.error);
  EXPECT_EQ(fast.errorNumber, reference.errorNumber);
  EXPECT_EQ(fast.diagnostics, reference.diagnostics);
  ASSERT_EQ(fast.frames.size(), reference.frames.size());
  for (std::size_t at = 0; at < fast.frames.size(); ++at) {
    if (fast.frames[at] != reference.frames[at]) {
      ADD_FAILURE() << "the frame files differ first at byte " << at << " (frame " << at / kRecordBytes
                    << ")";
      break;
    }
  }
}

class Differential : public testing::TestWithParam<std::tuple<Kernel, std::size_t>> {};

TEST_P(Differential, TheFastPathsGiveWhatTheRulesGive) {
  const auto [kernel, index] = GetParam();
  if (!CanRun(kernel))
    GTEST_SKIP() << "this processor or this build cannot run the " << NameOf(kernel) << " kernel";
  const MovieCase& movieCase = kCases[index];
  const ReferenceRun& reference = Reference(index);
  // The movie is what the case says: a failure where one is planted, none
  // where none is, and a cut-off BML frame warned of.
  if (movieCase.ending == Ending::kWhole ||
      (movieCase.ending == Ending::kCutOffFrame && movieCase.format == Format::kBml)) {
    EXPECT_EQ(reference.plain.error, "");
  } else {
    EXPECT_NE(reference.plain.error, "");
    ASSERT_FALSE(reference.plain.diagnostics.empty());
  }
  const test_support::ScopedIoBatchSize batch(movieCase.batch);
  {
    SCOPED_TRACE("without warnings");
    ExpectSame(Convert(*reference.folder, {false, false, kernel}), reference.plain);
  }
  {
    SCOPED_TRACE("with warnings");
    ExpectSame(Convert(*reference.folder, {true, false, kernel}), reference.warned);
  }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Kernel, std::size_t>>& info) {
  return std::string(ShortNameOf(std::get<0>(info.param))) + "_" + kCases[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, Differential,
                         testing::Combine(testing::ValuesIn(kEveryKernel),
                                          testing::Range(std::size_t{0}, std::size(kCases))),
                         CaseName);

}  // namespace
}  // namespace varnolux
