#include "conversion/convert_blm.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "conversion/blm_rows.h"
#include "conversion/frame.h"
#include "conversion/input_file.h"
#include "conversion/movie_report.h"
#include "conversion/output_file.h"
#include "conversion/parse_integer.h"
#include "conversion/read_movie_line.h"

namespace varnolux {
namespace {

constexpr std::size_t kDurationLength = 200;
constexpr std::size_t kRowLength = kColumns;

}  // namespace

// A row shorter than 18 characters leaves its last columns dark.
void StoreBlmRow(std::string_view text, int row, FrameRows& rows) {
  FrameRows::Row& pixels = rows.At(row);
  for (std::size_t column = 0; column < kRowLength; ++column)
    pixels[column] = column < text.size() ? BlmPixel(text[column]) : 0;
}

namespace {

// A BLM movie is read with its letters kept, as only a duration's text can
// show them, in the failure's message, which quotes it upper-cased: the
// parse reads both cases alike, so only a text with a-z is upper-cased here.
std::int32_t ParseDuration(std::string_view text) {
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  if (std::none_of(text.begin(), text.end(), lower)) return ParseInteger(text);
  std::string upper(text);
  for (char& c : upper)
    if (lower(c)) c = static_cast<char>(c - ('a' - 'A'));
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

// Reads the next line as ReadMovieLine does and tells whether it opens a
// frame, but looks at the usual lines where they stand: a line whose first
// byte is neither '@' nor blank keeps that byte first when trimmed, so it is
// passed over untrimmed; "@" and one to nine digits (and a CR before the LF)
// opens a frame whose duration they are.
template <typename Report>
bool ReadFrameLine(InputFile& input, Report& report, std::int32_t& duration) {
  const std::size_t lineFeed = input.Index().TakeLineFeed();
  if (lineFeed == BlockIndex::kNone)
    return OpensFrame(line_reading::ReadLineBeyondBlock(input), report, duration);
  const std::size_t from = input.Taken();
  const char* const line = input.Block() + from;
  const auto takeLine = [&] {
    input.Take(lineFeed + 1 - from);
    input.AtEnd();  // the end test after the LF: only its failure matters
  };
  if (lineFeed == from || (line[0] != '@' && !line_reading::IsBlank(line[0]))) {
    takeLine();
    return false;
  }
  if (line[0] == '@') {
    std::size_t end = lineFeed - from;
    if (line[end - 1] == '\r') --end;
    if (end >= 2 && end <= 10) {
      std::int32_t value = 0;
      std::size_t at = 1;
      for (; at < end && line[at] >= '0' && line[at] <= '9'; ++at) value = value * 10 + (line[at] - '0');
      if (at == end) {
        takeLine();
        report.FrameBegins();
        duration = value;
        return true;
      }
    }
  }
  return OpensFrame(line_reading::TakeLineInBlock(input, lineFeed), report, duration);
}

// The rules alone: every line read by ReadMovieLine.
template <typename Report>
bool ReadFrameLineByTheRules(InputFile& input, Report& report, std::int32_t& duration) {
  return OpensFrame(ReadMovieLine(input), report, duration);
}

template <typename Report>
void ConvertBlm(const std::string& path, Report& report, const ConversionPaths& paths) {
  InputFile input(path, LetterCase::kKept);
  input.Index().UseKernel(paths.kernel);
  const bool fast = !paths.referenceOnly;
  FrameRows rows;
  FrameBuffer frame;
  BlmFrameShape shape;
  while (!input.AtEnd()) {
    if constexpr (!Report::kLooksAtEachRow) {
      if (fast) {
        if (const std::size_t lines = TakeBlmFrames(input, TheOutputFile(), shape)) {
          report.LinesTaken(lines);
          continue;
        }
      }
    }
    report.NextLine();
    std::int32_t duration = 0;
    if (!(fast ? ReadFrameLine(input, report, duration) : ReadFrameLineByTheRules(input, report, duration)))
      continue;
    WriteFrameTicks(duration);
    report.Duration(duration);
    // The rows are read whatever they hold, each decoded before the next read
    // moves the line's bytes; a file that ends here fails with 100. Rows of
    // the usual plain shape are taken all eight in one step.
    // Those are stored straight into the frame file's batch where it has room.
    if (fast) {
      OutputFile& output = TheOutputFile();
      if (std::uint8_t* const room = output.Room(kPixelBytes)) {
        if (TakeRowsAtOnce(report, [&] { return TakeBlmRows(input, room); })) {
          output.Commit(kPixelBytes);
          continue;
        }
      } else if (TakeRowsAtOnce(report, [&] { return TakeBlmRows(input, frame.pixels.data()); })) {
        WriteFramePixels(frame);
        continue;
      }
    }
    for (int row = 0; row < kRows; ++row) {
      report.NextLine();
      const std::string_view text = fast ? ReadLineWhereItStands(input) : ReadMovieLine(input);
      report.BlmRow(input, text);
      StoreBlmRow(text, row, rows);
    }
    rows.CopyTo(frame);
    WriteFramePixels(frame);
  }
  report.MovieEnds("@");
  report.Closing();
  input.Close();
}

}  // namespace

void ConvertBlmFile(const std::string& path) {
  NoReport none;
  ConvertBlm(path, none, ConversionPaths());
}

void ConvertBlmFile(const std::string& path, const DiagnosticOptions& diagnostics) {
  ConvertBlmFile(path, diagnostics, ConversionPaths());
}

void ConvertBlmFile(const std::string& path, const DiagnosticOptions& diagnostics, const ConversionPaths& paths) {
  ConvertReported(path, diagnostics, [&](auto& report) { ConvertBlm(path, report, paths); });
}

}  // namespace varnolux
