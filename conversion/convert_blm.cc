#include "conversion/convert_blm.h"

#include <optional>

#include "conversion/blm_rows.h"
#include "conversion/frame.h"
#include "conversion/input_file.h"
#include "conversion/movie_report.h"
#include "conversion/parse_integer.h"
#include "conversion/read_movie_line.h"

namespace varnolux {
namespace {

constexpr std::size_t kDurationLength = 200;
constexpr std::size_t kRowLength = kColumns;

constexpr std::uint8_t BlmPixel(char character) { return character == '0' ? 0 : 7; }

// A row shorter than 18 characters leaves its last columns dark.
void DecodeShortRow(std::string_view text, FrameRows::Row& pixels) {
  for (std::size_t column = 0; column < kRowLength; ++column)
    pixels[column] = column < text.size() ? BlmPixel(text[column]) : 0;
}

}  // namespace

void StoreBlmRow(std::string_view text, int row, FrameRows& rows) {
  if (text.size() >= kRowLength) {
    DecodeFullBlmRow(text.data(), rows.At(row));
  } else {
    DecodeShortRow(text, rows.At(row));
  }
}

namespace {

// What a line is to the BLM converter: whether it opens a frame, and then
// its duration, as digits read where they stand or as the text to parse.
struct FrameLine {
  bool opensFrame = false;
  std::optional<std::int32_t> plainDuration;
  std::string_view durationText;
};

FrameLine FrameLineOf(std::string_view line) {
  if (line.empty() || line.front() != '@') return {};
  return {true, std::nullopt, Trim(line.substr(1, kDurationLength))};
}

// Reads the next line as ReadMovieLine does, but looks at the usual ones
// where they stand: a line whose first byte is neither '@' nor blank keeps
// that byte first when trimmed, so it is passed over untrimmed; "@" and one
// to nine digits (and a CR before the LF) is a frame whose duration they are.
FrameLine ReadFrameLine(InputFile& input) {
  const std::size_t lineFeed = input.Index().TakeLineFeed();
  if (lineFeed == BlockIndex::kNone) return FrameLineOf(line_reading::ReadLineBeyondBlock(input));
  const std::size_t from = input.Taken();
  const char* const line = input.Block() + from;
  const auto takeLine = [&] {
    input.Take(lineFeed + 1 - from);
    input.AtEnd();  // the end test after the LF: only its failure matters
  };
  if (lineFeed == from || (line[0] != '@' && !line_reading::IsBlank(line[0]))) {
    takeLine();
    return {};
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
        return {true, value, {}};
      }
    }
  }
  return FrameLineOf(line_reading::TakeLineInBlock(input, lineFeed));
}

template <typename Report>
void ConvertBlm(const std::string& path, Report& report) {
  InputFile input(path);
  FrameRows rows;
  FrameBuffer frame;
  while (!input.AtEnd()) {
    report.NextLine();
    const FrameLine frameLine = ReadFrameLine(input);
    if (!frameLine.opensFrame) continue;
    report.FrameBegins();
    const std::int32_t duration =
        frameLine.plainDuration ? *frameLine.plainDuration : ParseInteger(frameLine.durationText);
    WriteFrameTicks(duration);
    report.Duration(duration);
    // The rows are read whatever they hold, each decoded before the next read
    // moves the line's bytes; a file that ends here fails with 100. Rows of
    // the usual plain shape are taken all eight in one step.
    if (!TakeRowsAtOnce(report, [&] { return TakeBlmRows(input, frame); })) {
      for (int row = 0; row < kRows; ++row) {
        report.NextLine();
        const std::string_view text = ReadMovieLine(input);
        report.BlmRow(input, text);
        StoreBlmRow(text, row, rows);
      }
      rows.CopyTo(frame);
    }
    WriteFramePixels(frame);
  }
  report.MovieEnds("@");
  report.Closing();
  input.Close();
}

}  // namespace

void ConvertBlmFile(const std::string& path) {
  NoReport none;
  ConvertBlm(path, none);
}

void ConvertBlmFile(const std::string& path, const DiagnosticOptions& diagnostics) {
  ConvertReported(path, diagnostics, [&path](auto& report) { ConvertBlm(path, report); });
}

}  // namespace varnolux
