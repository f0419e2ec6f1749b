// What a run tells beside its log: each failure with its file and line, the
// places where the rules change what a movie says, and a missing folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "conversion/convert_blm.h"
#include "conversion/convert_bml.h"
#include "conversion/convert_folder.h"
#include "conversion/errors.h"
#include "conversion/io_batch.h"
#include "platform/file_system.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/movie_support.h"
#include "tests/support/test_support.h"

namespace varnolux {
namespace {

using test_support::Bytes;
using test_support::TempFolder;
using test_support::WriteFile;

// A diagnostic as the command line writes it, so that a failing check reads
// as the user would see it.
std::string Shown(const Diagnostic& diagnostic) {
  std::string line(diagnostic.path);
  if (diagnostic.line > 0) line += ":" + std::to_string(diagnostic.line);
  return line + (diagnostic.kind == DiagnosticKind::kError ? ": error: " : ": warning: ") +
         std::string(diagnostic.text);
}

// Everything one run gives back, so tests can compare a run with warnings against one without.
struct Reported {
  // Each diagnostic as Shown formats it, in the order the sink received them.
  std::vector<std::string> told;
  // Each name the log callback received, in order.
  std::vector<std::string> log;
  std::vector<std::string> missingFolders;
  // The destination's bytes as read after the run, whether it failed or not.
  Bytes frames;
  std::string error;  // empty after success
};

// One run with every sink of the options listening.
Reported RunReported(const std::string& folder, const std::string& destination, bool warnings) {
  // The sinks capture reported by reference, so they must only be called inside ConvertFolder,
  // while reported is alive.
  Reported reported;
  ConvertOptions options = test_support::TestOptions();
  options.diagnostics.warnings = warnings;
  options.diagnostics.sink = [&](const Diagnostic& diagnostic) {
    reported.told.push_back(Shown(diagnostic));
  };
  options.missingFolderSink = [&](std::string_view text) { reported.missingFolders.emplace_back(text); };
  // A ConversionError ends the run but not the test: its message is kept for comparison. Other
  // exception types pass through to the test.
  try {
    ConvertFolder(
        folder, destination, [&](std::string_view name) { reported.log.emplace_back(name); },
        [](std::string_view) {}, options);
  } catch (const ConversionError& error) {
    reported.error = error.Message();
  }
  // Read even after a failure, so a test can compare what was written before the failure.
  reported.frames = test_support::ReadFile(destination);
  return reported;
}

// A folder with one movie in it, beside the frame file.
class OneMovie {
 public:
  // The initializers rely on declaration order: work_ is built before folder_, and folder_ before
  // path_, which joins it to the name with the test file system's separator.
  OneMovie(std::string_view name, std::string_view movie)
      : folder_(work_ / "in"),
        path_(folder_ + test_support::TestFileSystem().Separator() + std::string(name)) {
    // The movie folder sits inside the temporary folder, while the frame file lies beside it,
    // outside the folder that is converted.
    std::filesystem::create_directory(folder_);
    WriteFile(path_, movie);
  }
  const std::string& path() const { return path_; }
  std::string destination() const { return work_ / "frames.bin"; }
  // Each call converts the same folder again to the same destination, under whatever batch size
  // and file system are in scope at the time.
  Reported Run(bool warnings) const { return RunReported(folder_, destination(), warnings); }

 private:
  // Declared first, so it is built before the paths that use it and destroyed after them.
  TempFolder work_;
  std::string folder_;
  std::string path_;
};

// Builds count lines, each ending in "\n". The default row has 18 characters, the width the
// warnings expect. Rows(1, "1") gives "1\n", a one-character row, and Rows(0) gives an empty
// string.
std::string Rows(int count, std::string_view row = "100000000000000001") {
  std::string rows;
  for (int i = 0; i < count; ++i) rows += std::string(row) + "\n";
  return rows;
}

// Builds count BML lines, each an indented <row> element. The default row holds 18 digits from 0
// to 3.
std::string BmlRows(int count, std::string_view row = "012301230123012301") {
  std::string rows;
  for (int i = 0; i < count; ++i) rows += "  <row>" + std::string(row) + "</row>\n";
  return rows;
}

const std::string kBmlHead = "<?xml version=\"1.0\"?>\n<blm width=\"18\" height=\"8\" bits=\"4\">\n";

struct WarningCase {
  std::string what;
  std::string name;
  std::string movie;
  // Each pair holds a 1-based line and the bare text; the loop adds the "path:line: warning: "
  // prefix.
  std::vector<std::pair<std::size_t, std::string>> warnings;  // line and text
};

// Each movie changes under one rule; the batch sizes make lines straddle
// blocks, and one byte a block is the read of the plain byte-by-byte steps.
TEST(Warnings, EachLossyRuleIsToldAtItsLineWithItsValues) {
  // The expected values follow from 20 ms ticks with truncation. 70000 ms wraps to 70000 - 65536 =
  // 4464 ms, and 4464 / 20 gives 223 ticks, or 4460 ms. -20 ms wraps to 65516 ms, giving 3275
  // ticks, or 65500 ms. 90 ms gives 4 ticks, or 80 ms. The "12 digits" case shows that the
  // characters of "</row>" are taken as pixels: '/' in column 14 and the "row" after it are out of
  // range, while '<' and '>' are not.
  const WarningCase cases[] = {
      {"a duration between whole ticks",
       "a.blm",
       "Title\n@30\n" + Rows(8),
       {{2, "duration 30 ms is not a multiple of 20 ms: written as 1 tick (20 ms)"}}},
      {"a duration beyond 16 bits",
       "a.blm",
       "@70000\n" + Rows(8),
       {{1,
         "duration 70000 ms is above 65535 ms: the 16-bit wrap makes it 4464 ms, written as 223 ticks "
         "(4460 ms)"}}},
      {"a duration below one tick",
       "a.blm",
       "@ 19 \n" + Rows(8),
       {{1, "duration 19 ms is below 20 ms: written as 0 ticks (0 ms)"}}},
      {"a negative duration, in hexadecimal",
       "a.blm",
       "@$FFFFFFEC\n" + Rows(8),
       {{1,
         "duration -20 ms is negative: the 16-bit wrap makes it 65516 ms, written as 3275 ticks "
         "(65500 ms)"}}},
      {"a short row",
       "a.blm",
       "@100\n" + Rows(3) + "101010101010\n" + Rows(4),
       {{5, "row has only 12 of 18 characters: the last 6 pixels are dark"}}},
      {"a row one short",
       "a.blm",
       "@100\n" + Rows(7) + "10000000000000000\n",
       {{9, "row has only 17 of 18 characters: the last pixel is dark"}}},
      {"an empty row, trailing blanks trimmed",
       "a.blm",
       "@100\n" + Rows(6) + " \t \n" + Rows(1),
       {{8, "row is empty: all 18 pixels are dark"}}},
      {"a long row",
       "a.blm",
       "@100\n" + Rows(1) + "10000000000000000111\n" + Rows(6),
       {{3, "row has 20 characters, 18 expected: the 2 after the 18th are ignored"}}},
      {"an indented row, CR LF line ends, a CR among the blanks not counted",
       "a.blm",
       "@100\r\n" + std::string("\t\r 100000000000000001\r\n") + "100000000000000001\r\n" + Rows(6),
       {{2,
         "row begins with 2 blank or control characters, which trimming removes: its pixels move 2 columns "
         "left"}}},
      {"an indented short row: two changes",
       "a.blm",
       "@100\n" + Rows(4) + " 10000000000000000\n" + Rows(3),
       {{6,
         "row begins with 1 blank or control character, which trimming removes: its pixels move 1 column "
         "left"},
        {6, "row has only 17 of 18 characters: the last pixel is dark"}}},
      {"a BLM movie without a frame",
       "notes.blm",
       "Just text\n\n# no frames\n",
       {{1, "no frame in this movie: no line begins with \"@\", so nothing is written"}}},
      {"an empty BLM movie",
       "empty.blm",
       "",
       {{1, "no frame in this movie: no line begins with \"@\", so nothing is written"}}},
      {"a BML duration",
       "b.bml",
       kBmlHead + "<frame duration=\"90\">\n" + BmlRows(8) + "</frame>\n</blm>\n",
       {{3, "duration 90 ms is not a multiple of 20 ms: written as 4 ticks (80 ms)"}}},
      {"a character above the depth's levels",
       "b.bml",
       kBmlHead + "<frame duration=\"100\">\n" + BmlRows(2) + "<row>0123A5670123456701</row>\n" + BmlRows(5),
       {{6,
         "row character 'A' (column 5) stands for level 17, above 15, the highest of depth 4: written as 8, "
         "which the display cannot show"}}},
      {"characters below '0', three in a row",
       "b.bml",
       "<blm bits=\"3\">\n<frame duration=\"100\">\n" + BmlRows(7) + "<row>0 23456/012345/701</row>\n",
       {{10,
         "row character with code 32 (column 2) stands for level -16, below 0, the lowest of depth 3: "
         "written as 240, which the display cannot show (and 2 more in this row)"}}},
      {"a closing tag after 12 digits",
       "b.bml",
       "<blm bits=\"4\">\n<frame duration=\"100\">\n<row>000000000000</row>\n" + BmlRows(7),
       {{3,
         "row character '/' (column 14) stands for level -1, below 0, the lowest of depth 4: written as 255, "
         "which the display cannot show (and 3 more in this row)"}}},
      {"a level the display can show, outside the depth",
       "b.bml",
       "<blm bits=\"256\">\n<frame duration=\"100\">\n" + BmlRows(7, "000000000000000000") +
           "<row>00000000000000000P</row>\n",
       {{10,
         "row character 'P' (column 18) stands for level 32, above 0, the highest of depth 0: written as "
         "0"}}},
      {"a wrapped shift at depth 35",
       "b.bml",
       "<blm bits=\"35\">\n<frame duration=\"100\">\n" + BmlRows(7) + "<row>77777777777777778A</row>\n",
       {{10,
         "row character '8' (column 17) at depth 35: written as 8, which the display cannot show (and 1 more "
         "in this row)"}}},
      {"a frame cut off by the next",
       "b.bml",
       kBmlHead + "<frame duration=\"100\">\n" + BmlRows(5) + "</frame>\n<frame duration=\"200\">\n" +
           BmlRows(8),
       {{3,
         "frame has 5 of its 8 rows before the next <frame> on line 10: its 2 tick bytes are written without "
         "pixels, which puts every later frame record 2 bytes off"}}},
      {"a frame cut off by the end of the file",
       "b.bml",
       kBmlHead + "<frame>\n" + BmlRows(7),
       {{3,
         "frame has 7 of its 8 rows before the end of the file: its 2 tick bytes are written without pixels, "
         "which puts every later frame record 2 bytes off"}}},
      {"a row before the first frame",
       "b.bml",
       kBmlHead + BmlRows(1) + "<frame duration=\"100\">\n" + BmlRows(8),
       {{3, "<row> before the first <frame> is passed over"}}},
      {"a ninth row",
       "b.bml",
       kBmlHead + "<frame duration=\"100\">\n" + BmlRows(9) + "</frame>\n",
       {{12, "<row> after the 8 rows of the frame on line 3 is passed over"}}},
      {"a BML movie without a frame",
       "b.bml",
       kBmlHead + "<!-- <frame duration=\"100\"> -->\n</blm>\n",
       {{1, "no frame in this movie: no line begins with \"<frame\", so nothing is written"}}},
      {"nothing changed: whole ticks, 0 ms, hexadecimal, a CR before a row, trailing blanks",
       "c.blm",
       "@0\n\r100000000000000001\n" + Rows(7) + "@$64\n" + Rows(7) + "100000000000000001  \t\n",
       {}},
      {"nothing changed in BML",
       "c.bml",
       "<blm bits=\"3\">\n<frame duration=\"65500\">\n" + BmlRows(8, "012345670123456701") +
           "<blm bits=\"8\">\n<frame duration=\"20\">\n" + BmlRows(8, "0123456789ABCDEFZZ"),
       {}},
  };
  // For each case, a run without warnings gives the reference frame bytes. Every run with warnings
  // must then tell exactly the expected lines, fail nothing and write the same bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OneMovie movie(c.name, c.movie);
    const Reported plain = movie.Run(false);
    std::vector<std::string> expected;
    // Built from movie.path(), the exact path that is converted, so the prefix matches what Shown
    // produces.
    for (const auto& [line, text] : c.warnings)
      expected.push_back(movie.path() + ":" + std::to_string(line) + ": warning: " + text);
    // Batch 1 reads one byte at a time. Batches 2 and 7 let lines and CR LF pairs straddle reads,
    // and the default size covers whole files.
    for (const std::size_t batch : {std::size_t{1}, std::size_t{2}, std::size_t{7}, kDefaultIoBatchSize}) {
      // Restores the previous batch size at the end of each iteration.
      const test_support::ScopedIoBatchSize batchSize(batch);
      const Reported reported = movie.Run(true);
      EXPECT_EQ(reported.told, expected) << "batch " << batch;
      EXPECT_EQ(reported.error, "") << "batch " << batch;
      EXPECT_EQ(reported.frames, plain.frames) << "batch " << batch;
    }
    // Checked once per case: with warnings off, even a movie that changes must tell nothing.
    EXPECT_EQ(plain.told, std::vector<std::string>()) << "warnings only when asked for";
  }
}

TEST(Warnings, TenAreShownAMovieThenTheCountOfTheRest) {
  std::string movie;
  for (int frame = 0; frame < 7; ++frame) movie += "@30\n" + Rows(1, "1") + Rows(7);
  const OneMovie blm("a.blm", movie);
  // Two a frame, on its first two lines: the eleventh is on line 46.
  const auto tenShown = [](const std::string& path) {
    std::vector<std::string> told;
    for (int frame = 0; frame < 5; ++frame) {
      const std::string line = path + ":" + std::to_string(9 * frame + 1);
      told.push_back(line +
                     ": warning: duration 30 ms is not a multiple of 20 ms: written as 1 tick (20 ms)");
      told.push_back(path + ":" + std::to_string(9 * frame + 2) +
                     ": warning: row has only 1 of 18 characters: the last 17 pixels are dark");
    }
    told.push_back(path + ":46: warning: 4 more warnings in this movie not shown");
    return told;
  };
  EXPECT_EQ(blm.Run(true).told, tenShown(blm.path()));
  // The count belongs to one movie: the next starts afresh.
  const OneMovie two("a.blm", movie);
  const std::string second = std::filesystem::path(two.path()).replace_filename("b.blm").string();
  WriteFile(second, "@30\n" + Rows(8));
  std::vector<std::string> both = tenShown(two.path());
  both.push_back(second +
                 ":1: warning: duration 30 ms is not a multiple of 20 ms: written as 1 tick (20 ms)");
  // b.blm's single warning is still shown after a.blm used up its ten, so the limit counts per
  // movie. The expected order puts a.blm's lines and summary first.
  EXPECT_EQ(two.Run(true).told, both);
}

struct ErrorCase {
  std::string what;
  std::string name;
  std::string movie;
  // The 1-based line on which the error must be told.
  std::size_t line;
  // The ConversionError's exact message, compared as is.
  std::string message;
};

// A failure is placed on the line being read when it came; the end of the
// file inside a frame on the line after the last.
TEST(Errors, AFailureInAMovieIsPlacedOnItsLine) {
  const ErrorCase cases[] = {
      {"a duration that does not parse", "a.blm", "@100\n" + Rows(8) + "\n@1X0\n" + Rows(8), 11,
       "'1X0' ist kein gültiger Integerwert"},
      {"the end of the file in a frame, last line ended", "a.blm", "note\n@100\n" + Rows(3), 6,
       "Versuch hinter dem Dateiende zu lesen"},
      {"the end of the file in a frame, last line open", "a.blm", "@100\r\n1\r\n1", 4,
       "Versuch hinter dem Dateiende zu lesen"},
      {"a duration line last", "a.blm", "@100", 2, "Versuch hinter dem Dateiende zu lesen"},
      {"a BML depth that does not parse", "b.bml", "<?xml?>\n\n<blm bits='4'>\n", 3,
       "'' ist kein gültiger Integerwert"},
      {"a BML duration that does not parse", "b.bml", kBmlHead + "<frame duration=\" 1 \">\n", 3,
       "' 1 ' ist kein gültiger Integerwert"},
  };
  // Every batch size, with and without warnings, must give the same message, and the error must be
  // the last thing told, even after warnings.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OneMovie movie(c.name, c.movie);
    for (const std::size_t batch : {std::size_t{1}, std::size_t{3}, kDefaultIoBatchSize}) {
      const test_support::ScopedIoBatchSize batchSize(batch);
      for (const bool warnings : {false, true}) {
        const Reported reported = movie.Run(warnings);
        EXPECT_EQ(reported.error, c.message);
        // ASSERT ends the whole test, not just this iteration, so the remaining cases are skipped
        // once one case tells nothing.
        ASSERT_FALSE(reported.told.empty());
        EXPECT_EQ(reported.told.back(), movie.path() + ":" + std::to_string(c.line) + ": error: " + c.message)
            << "batch " << batch;
      }
    }
  }
}

// A read that fails is placed on the line that holds the byte it was to
// read, whichever byte that is: one byte a read, each fails in turn.
TEST(Errors, AReadFailureIsPlacedOnTheLineOfItsByte) {
  const std::string text = "Title\n@100\r\n" + Rows(2) + "\n" + Rows(6) + "@20\n" + Rows(8);
  const OneMovie movie("a.blm", text);
  // With one byte per read, the movie is read in exactly one call per byte, which the ASSERT below
  // checks.
  const test_support::ScopedIoBatchSize batchSize(1);
  test_support::FaultFileSystem faults;
  std::vector<std::size_t> readsOfMovie;
  {
    const test_support::ScopedFileSystem scoped(faults);
    faults.Reset();
    // A run with no fault records every file call. The movie's reads are kept 1-based, the form in
    // which they are passed to Reset below.
    movie.Run(false);
    for (std::size_t call = 0; call < faults.calls().size(); ++call) {
      const auto& record = faults.calls()[call];
      if (record.call == test_support::FileCall::kRead && record.path == movie.path())
        readsOfMovie.push_back(call + 1);
    }
  }
  ASSERT_EQ(readsOfMovie.size(), text.size());
  std::size_t line = 1;
  for (std::size_t byte = 0; byte < text.size(); ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    const test_support::ScopedFileSystem scoped(faults);
    // Only the read of this one byte fails; every other call, the frame file's among them, goes
    // through.
    faults.Reset({readsOfMovie[byte], test_support::FaultKind::kError, 31});
    const Reported reported = movie.Run(false);
    EXPECT_EQ(reported.error, "E/A-Fehler 31");
    // With warnings off, the failure is the only thing told.
    EXPECT_EQ(reported.told,
              std::vector<std::string>{movie.path() + ":" + std::to_string(line) + ": error: E/A-Fehler 31"});
    if (text[byte] == '\n') ++line;
  }
}

// Plain frames are taken eight rows at once where no warning is asked for,
// and row by row with warnings: a failure of any call of the movie, the end
// test after the last row of the file among them, is placed on the same line.
TEST(Errors, AFailureIsPlacedAlikeWhetherRowsAreTakenAtOnceOrOneByOne) {
  const std::pair<std::string, std::string> movies[] = {
      {"a.blm", "Title\n@100\n" + Rows(8) + "@20\n" + Rows(8)},
      {"b.bml", kBmlHead + "<frame duration=\"100\">\n" + BmlRows(8) + "</frame>\n<frame duration=\"20\">\n" +
                    BmlRows(8)},
  };
  // First records every call on the movie's path, of any kind, so that opening, reading and the
  // end test can each be failed in turn.
  for (const auto& [name, text] : movies) {
    SCOPED_TRACE(name);
    const OneMovie movie(name, text);
    test_support::FaultFileSystem faults;
    std::vector<std::size_t> callsOfMovie;
    {
      const test_support::ScopedFileSystem scoped(faults);
      faults.Reset();
      movie.Run(false);
      for (std::size_t call = 0; call < faults.calls().size(); ++call)
        if (faults.calls()[call].path == movie.path()) callsOfMovie.push_back(call + 1);
    }
    ASSERT_FALSE(callsOfMovie.empty());
    for (const std::size_t call : callsOfMovie) {
      SCOPED_TRACE("call " + std::to_string(call));
      const test_support::ScopedFileSystem scoped(faults);
      // The same call is failed in both runs. Reset arms the fault again between them.
      faults.Reset({call, test_support::FaultKind::kError, 31});
      const Reported atOnce = movie.Run(false);
      faults.Reset({call, test_support::FaultKind::kError, 31});
      const Reported oneByOne = movie.Run(true);
      EXPECT_EQ(atOnce.error, "E/A-Fehler 31");
      ASSERT_FALSE(oneByOne.told.empty());
      // Without warnings only the error is told. It must match the last line of the run with
      // warnings, which may tell warnings first, and the frame bytes must match too.
      EXPECT_EQ(atOnce.told, std::vector<std::string>{oneByOne.told.back()});
      EXPECT_EQ(atOnce.frames, oneByOne.frames);
    }
  }
}

TEST(Errors, FailuresOfTheFrameFileNameTheDestination) {
  const OneMovie movie("a.blm", "@30\n" + Rows(8));
  // A folder on the destination's path is missing.
  TempFolder elsewhere;
  // The "missing" folder is never created, so the destination cannot be made there.
  const std::string missing =
      elsewhere / "missing" + test_support::TestFileSystem().Separator() + "frames.bin";
  Reported reported = RunReported(std::filesystem::path(movie.path()).parent_path().string(), missing, true);
  EXPECT_EQ(reported.error, "Ungültiger Dateiname");
  // Named by the destination with no line, and no movie name is logged.
  EXPECT_EQ(reported.told, std::vector<std::string>{missing + ": error: Ungültiger Dateiname"});
  EXPECT_EQ(reported.log, std::vector<std::string>());
  // A write that fails inside the movie is the frame file's, not the movie's;
  // the warning told before it stays.
  test_support::FaultFileSystem faults;
  // Stays in effect until the end of the test.
  const test_support::ScopedFileSystem scoped(faults);
  faults.Reset();
  movie.Run(true);
  std::size_t firstWrite = 0;
  // Stops at the first write in the run, whichever file it is to.
  for (std::size_t call = 0; call < faults.calls().size() && firstWrite == 0; ++call)
    if (faults.calls()[call].call == test_support::FileCall::kWrite) firstWrite = call + 1;
  ASSERT_NE(firstWrite, 0u);
  faults.Reset({firstWrite, test_support::FaultKind::kError, 28});
  reported = movie.Run(true);
  EXPECT_EQ(reported.error, "E/A-Fehler 28");
  // The "@30" warning is not told, because the frame bytes ahead of it failed to be written.
  EXPECT_EQ(reported.told, (std::vector<std::string>{movie.destination() + ": error: E/A-Fehler 28"}))
      << "the warning waits for the frame bytes before it, which fail";
}

TEST(Errors, AMovieThatCannotBeOpenedIsNamedWithoutALine) {
  // A header alone, with no frame; only the opening matters here.
  const OneMovie movie("a.bml", kBmlHead);
  test_support::FaultFileSystem faults;
  const test_support::ScopedFileSystem scoped(faults);
  faults.Reset();
  movie.Run(false);
  std::size_t open = 0;
  // Keeps the last open for reading, not the first.
  for (std::size_t call = 0; call < faults.calls().size(); ++call)
    if (faults.calls()[call].call == test_support::FileCall::kOpenForReading) open = call + 1;
  ASSERT_NE(open, 0u);
  faults.Reset({open, test_support::FaultKind::kError, 2});
  const Reported reported = movie.Run(true);
  // The open's failure is named by the movie's path with no line.
  EXPECT_EQ(reported.told, std::vector<std::string>{movie.path() + ": error: Datei nicht gefunden"});
}

// Whatever a movie holds, failing or not, telling about it changes nothing
// that the run gives: frame file, log and failure.
TEST(Warnings, ChangeNothingThatTheRunGives) {
  // Lines from which RandomMovie draws; the failing lists hold lines that end a run with an error.
  const std::string blmLines[] = {
      "@100", "@30",  "  @ $64 ", "111111111111111111", " 0000000000000000000", "1010",
      "",     "note", "@-5",      "\xEF\xBB\xBF@1"};
  const std::string bmlLines[] = {"<frame duration=\"100\">",
                                  "<frame duration=\"33\">",
                                  "<frame>",
                                  "<blm bits=\"3\">",
                                  "<blm bits=\"40\">",
                                  "<blm>",
                                  "  <row>0123456789abcdef/</row>",
                                  "<row>7",
                                  "</frame>",
                                  ""};
  const std::string failingBlm[] = {"@", "@x"};
  const std::string failingBml[] = {"<frame duration=\"x\">", "<blm bits=\"\">"};
  // A fixed seed, so every run of the test builds the same 30 movies.
  std::mt19937 random(14);
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE("movie " + std::to_string(i));
    // Odd i gives a BML movie, even i a BLM movie.
    const bool bml = i % 2 == 1;
    const OneMovie movie(bml ? "m.bml" : "m.blm",
                         bml ? test_support::RandomMovie(random, bmlLines, failingBml)
                             : test_support::RandomMovie(random, blmLines, failingBlm));
    const Reported plain = movie.Run(false);
    const Reported warned = movie.Run(true);
    EXPECT_EQ(warned.frames, plain.frames);
    EXPECT_EQ(warned.log, plain.log);
    EXPECT_EQ(warned.error, plain.error);
    // Errors are told alike with warnings or without.
    std::vector<std::string> errorsWarned;
    // Keeps only the errors told with warnings on; they must be exactly what the run without
    // warnings told.
    for (const auto& line : warned.told)
      if (line.find(": error: ") != std::string::npos) errorsWarned.push_back(line);
    EXPECT_EQ(errorsWarned, plain.told);
    // Without warnings, a run tells its error, if any, and nothing else.
    EXPECT_EQ(plain.told.size(), plain.error.empty() ? 0u : 1u);
  }
}

TEST(MissingFolder, IsToldOnlyWhenTheFolderIsNotThere) {
  TempFolder work;
  const std::string destination = work / "frames.bin";
  const std::string file = work / "a.blm";
  WriteFile(file, "@20\n" + Rows(8));
  std::filesystem::create_directory(work.path() / "empty");
  const char separator = test_support::TestFileSystem().Separator();
  // folderText is passed exactly as written; missing says whether the missing-folder sink must
  // receive it.
  const struct {
    std::string folderText;
    bool missing;
  } cases[] = {
      {work / "nowhere", true},
      {work / "nowhere" + separator, true},
      {file, true},             // a file is no folder
      {work / "empty", false},  // there, and empty
      {work / "empty" + separator, false},
      {work.path().string(), false},  // there, with files
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folderText);
    // Warnings are off, so told must stay empty: a missing folder reaches only its own sink, and
    // no error is raised.
    const Reported reported = RunReported(c.folderText, destination, false);
    EXPECT_EQ(reported.missingFolders,
              c.missing ? std::vector<std::string>{c.folderText} : std::vector<std::string>());
    EXPECT_EQ(reported.error, "");
    EXPECT_EQ(reported.told, std::vector<std::string>());
    // Checks each case against IsFolder, with one trailing separator removed. back() needs a
    // nonempty text, which every case has.
    EXPECT_EQ(test_support::TestFileSystem().IsFolder(c.folderText.back() == separator
                                                          ? c.folderText.substr(0, c.folderText.size() - 1)
                                                          : c.folderText),
              !c.missing);
  }
  // The empty text names the root, which is a folder.
  EXPECT_TRUE(test_support::TestFileSystem().IsFolder("")) << "the empty folder is the root";
}

}  // namespace
}  // namespace varnolux
