#include "conversion/convert_blm.h"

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

template <typename Report>
void ConvertBlm(const std::string& path, Report& report) {
  InputFile input(path);
  FrameRows rows;
  FrameBuffer frame;
  while (!input.AtEnd()) {
    report.NextLine();
    const std::string_view line = ReadMovieLine(input);
    if (line.empty() || line.front() != '@') continue;
    report.FrameBegins();
    const std::int32_t duration = ParseInteger(Trim(line.substr(1, kDurationLength)));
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
