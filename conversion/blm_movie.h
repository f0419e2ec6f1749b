#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "conversion/blm_rules.h"
#include "conversion/frame.h"
#include "conversion/frame_rows.h"
#include "conversion/input_file.h"
#include "conversion/line_reach.h"
#include "conversion/movie_report.h"
#include "conversion/output_file.h"
#include "conversion/read_movie_line.h"

namespace varnolux {

/// What the rules look at in a line of a BLM movie: "@" and the duration's
/// text, or a row.
inline constexpr LineReach kBlmLineReach{.head = std::max<std::size_t>(1 + kBlmDurationLength, kColumns)};

/// The lines of a BLM movie read by the rule alone, byte by byte, none taken
/// in a step: what ConvertBlmMovie reads with ReferenceBlmLines is the rule.
class ReferenceBlmLines {
 public:
  explicit ReferenceBlmLines(InputFile& input) : input_(input) {}

  template <typename Report>
  std::size_t TakeFrames(Report&) {
    return 0;
  }
  BlmLine FrameLine() { return {BlmLine::kOther, 0, ReadMovieLine(input_)}; }
  template <typename Report>
  bool TakeRows(Report&) {
    return false;
  }
  std::string_view Row() { return ReadMovieLine(input_); }

 private:
  InputFile& input_;
};

namespace blm_movie {

// Whether the line opens a frame; if so, the frame begins and its duration
// is read.
template <typename Report>
bool OpensFrame(const BlmLine& line, Report& report, std::int32_t& duration) {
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
  if (line.text.empty() || line.text.front() != '@') return false;
  report.FrameBegins();
  duration = ParseBlmDuration(Trim(line.text.substr(1, kBlmDurationLength)));
  return true;
}

}  // namespace blm_movie

/// The rule of a BLM movie: a line that opens a frame gives its tick bytes,
/// and the eight lines after it are its rows, read whatever they hold, each
/// decoded before the next read moves the line's bytes; a file that ends
/// inside a frame fails with 100. The lines come from the reader given:
/// ReferenceBlmLines, or a fast reader that gives the same lines and may take
/// frames whole or rows at once (for a report that does not look at each
/// row), which the chooser picks.
template <typename Lines, typename Report>
void ConvertBlmMovie(InputFile& input, OutputFile& output, Report& report, Lines& lines) {
  FrameRows rows;
  FrameBuffer frame;
  while (!input.AtEnd()) {
    if (const std::size_t taken = lines.TakeFrames(report)) {
      report.LinesTaken(taken);
      continue;
    }
    report.NextLine();
    std::int32_t duration = 0;
    if (!blm_movie::OpensFrame(lines.FrameLine(), report, duration)) continue;
    WriteFrameTicks(output, duration);
    report.Duration(duration);
    if (lines.TakeRows(report)) continue;
    for (int row = 0; row < kRows; ++row) {
      report.NextLine();
      const std::string_view text = lines.Row();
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

}  // namespace varnolux
