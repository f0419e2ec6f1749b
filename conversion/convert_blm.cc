#include "conversion/convert_blm.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "conversion/blm_rules.h"
#include "conversion/fast/blm_frames.h"
#include "conversion/fast/line_where_it_stands.h"
#include "conversion/frame.h"
#include "conversion/input_file.h"
#include "conversion/movie_bytes.h"
#include "conversion/movie_report.h"
#include "conversion/output_file.h"
#include "conversion/parse_integer.h"
#include "conversion/read_movie_line.h"

namespace varnolux {
namespace {

constexpr std::size_t kDurationLength = 200;
constexpr std::size_t kRowLength = kColumns;

// What the rules look at in a line: "@" and the duration's text, or a row.
constexpr LineReach kBlmLineReach{.head = std::max(1 + kDurationLength, kRowLength)};

// A BLM movie is read with its letters kept, as only a duration's text can
// show them, in the failure's message, which quotes it upper-cased: the
// parse reads both cases alike, so only a text with a-z is upper-cased here.
std::int32_t ParseDuration(std::string_view text) {
  const auto lower = [](char c) { return UpperCase(c) != c; };
  if (std::none_of(text.begin(), text.end(), lower)) return ParseInteger(text);
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperCase);
  return ParseInteger(upper);
}

// Whether the line opens a frame; if so, the frame begins and its duration
// is parsed.
template <typename Report>
bool OpensFrame(std::string_view line, Report& report, std::int32_t& duration) {
  if (line.empty() || line.front() != '@') return false;
  report.FrameBegins();
  duration = ParseDuration(Trim(line.substr(1, kDurationLength)));
  return true;
}

// Reads the next line and tells whether it opens a frame: by the rules
// alone, or with the usual lines read where they stand.
template <typename Report>
bool ReadFrameLine(InputFile& input, bool fast, Report& report, std::int32_t& duration) {
  if (!fast) return OpensFrame(ReadMovieLine(input), report, duration);
  const BlmLine line = ReadBlmLineWhereItStands(input);
  switch (line.kind) {
    case BlmLine::kPassedOver:
      return false;
    case BlmLine::kPlainFrame:
      report.FrameBegins();
      duration = line.duration;
      return true;
    case BlmLine::kOther:
      break;
  }
  return OpensFrame(line.text, report, duration);
}

// The rule of a BLM movie: a line that opens a frame gives its tick bytes,
// and the eight lines after it are its rows, read whatever they hold, each
// decoded before the next read moves the line's bytes; a file that ends
// inside a frame fails with 100. Unless the paths ask for the rules alone,
// frames and rows of the usual shape are taken whole where they stand, for
// a report that does not look at each row, and the usual lines read in place.
template <typename Report>
void ConvertBlm(ConversionRun& run, const std::string& path, Report& report, const ConversionPaths& paths) {
  InputFile input(run.Movies(), path, LetterCase::kKept, kBlmLineReach);
  input.Index().UseKernel(paths.kernel);
  OutputFile& output = run.Output();
  const bool fast = !paths.referenceOnly;
  FrameRows rows;
  FrameBuffer frame;
  BlmFrameShape shape;
  while (!input.AtEnd()) {
    if (fast) {
      if (const std::size_t lines =
              TakeFramesWhole(report, [&] { return TakeBlmFrames(input, output, shape); })) {
        report.LinesTaken(lines);
        continue;
      }
    }
    report.NextLine();
    std::int32_t duration = 0;
    if (!ReadFrameLine(input, fast, report, duration)) continue;
    WriteFrameTicks(output, duration);
    report.Duration(duration);
    if (fast && TakeRowsAtOnce(report, [&] { return TakeBlmRowsIntoFrameFile(input, output); })) continue;
    for (int row = 0; row < kRows; ++row) {
      report.NextLine();
      const std::string_view text = fast ? ReadLineWhereItStands(input) : ReadMovieLine(input);
      report.BlmRow(input, text);
      StoreBlmRow(text, row, rows);
    }
    rows.CopyTo(frame);
    WriteFramePixels(output, frame);
  }
  report.MovieEnds("@");
  report.Closing();
  input.Close();
}

}  // namespace

void ConvertBlmFile(ConversionRun& run, const std::string& path) {
  NoReport none;
  ConvertBlm(run, path, none, ConversionPaths());
}

void ConvertBlmFile(ConversionRun& run, const std::string& path, const DiagnosticOptions& diagnostics) {
  ConvertBlmFile(run, path, diagnostics, ConversionPaths());
}

void ConvertBlmFile(ConversionRun& run, const std::string& path, const DiagnosticOptions& diagnostics,
                    const ConversionPaths& paths) {
  ConvertReported(run.Output(), path, diagnostics,
                  [&](auto& report) { ConvertBlm(run, path, report, paths); });
}

}  // namespace varnolux
