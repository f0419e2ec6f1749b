#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "conversion/bml_rules.h"
#include "conversion/frame.h"
#include "conversion/input_file.h"
#include "conversion/line_reach.h"
#include "conversion/movie_bytes.h"
#include "conversion/movie_report.h"
#include "conversion/output_file.h"
#include "conversion/parse_integer.h"
#include "conversion/read_movie_line.h"

namespace varnolux {
namespace bml_movie {

// The longest row text that the rules read, and the depth before a <BLM line sets one.
inline constexpr std::size_t kRowTextLength = 1000;
inline constexpr std::uint8_t kDefaultDepth = 4;

}  // namespace bml_movie

/// What the rules look at in a line of a BML movie: its start, up to the end
/// of a <ROW> line's row text, and the value text after the first of each name.
inline constexpr LineReach kBmlLineReach{
    .head = 5 + bml_movie::kRowTextLength, .searched = {"DURATION=", "BITS="}, .after = 1 + kBmlValueLength};
static_assert(SearchesSurviveGaps(kBmlLineReach));

/// The lines of a BML movie read by the rule alone, byte by byte, none taken
/// in a step: what ConvertBmlMovie reads with ReferenceBmlLines is the rule.
class ReferenceBmlLines {
 public:
  explicit ReferenceBmlLines(InputFile& input) : input_(input) {}

  template <typename Report>
  std::size_t TakeFrames(Report&, const BmlPixelTable&) {
    return 0;
  }
  std::optional<std::int32_t> PlainFrameDuration(std::string_view) { return std::nullopt; }
  template <typename Report>
  bool TakeRows(Report&, const BmlPixelTable&) {
    return false;
  }
  std::string_view Next() { return ReadMovieLine(input_); }

 private:
  InputFile& input_;
};

namespace bml_movie {

// The duration a frame line names: its DURATION= value text parsed, or none.
inline std::optional<std::int32_t> FrameDuration(std::string_view line) {
  const std::optional<std::string_view> value = AttributeValue(line, "DURATION=");
  return value ? std::optional(ParseInteger(*value)) : std::nullopt;
}

template <typename Report, typename Lines>
class BmlScanner {
 public:
  BmlScanner(OutputFile& output, Report& report, Lines& lines)
      : output_(output), report_(report), lines_(lines) {}

  void Scan(std::string_view line) {
    switch (TagOf(line)) {
      case BmlTag::kRow:
        if (row_ < kRows) {
          StoreRow(Trim(line.substr(kRowTag.size(), kRowTextLength)));
        } else {
          report_.RowOutsideFrame();
        }
        break;
      case BmlTag::kFrame:
        BeginFrame(line);
        break;
      case BmlTag::kBlm: {
        const auto bits = AttributeValue(line, "BITS=");
        SetDepth(bits ? static_cast<std::uint8_t>(ParseInteger(*bits)) : kDefaultDepth);
        break;
      }
      case BmlTag::kNone:
        break;
    }
  }

  // The usual frames that follow from the line at hand, taken whole; for a
  // report that does not look at each row, which then only counts the lines.
  std::size_t TakeFrames() {
    const std::size_t lines = lines_.TakeFrames(report_, pixels_);
    if (lines != 0) row_ = kRows;
    return lines;
  }

  void End() {
    if (row_ < kRows) report_.FrameCutOffByEnd(row_);
    report_.MovieEnds("<frame");
  }

 private:
  void BeginFrame(std::string_view line) {
    if (row_ < kRows) report_.FrameCutOffByNextFrame(row_);
    report_.FrameBegins();
    row_ = 0;
    // A frame without a duration still gets its two tick bytes, for 0 ms.
    // The usual frame line is read in one pass.
    std::optional<std::int32_t> duration = lines_.PlainFrameDuration(line);
    if (!duration) duration = FrameDuration(line);
    WriteFrameTicks(output_, duration.value_or(0));
    if (duration) report_.Duration(*duration);
    // So are its eight rows usually plain: they are taken at once.
    if (lines_.TakeRows(report_, pixels_)) row_ = kRows;
  }

  // A movie may repeat its <BLM line; the table is made anew only for a new depth.
  void SetDepth(std::uint8_t depth) {
    if (depth != pixels_.Depth()) pixels_ = BmlPixelTable(depth);
  }

  void StoreRow(std::string_view text) {
    report_.BmlRow(text, pixels_.Depth());
    StoreBmlRow(text, row_, pixels_, frame_);
    if (++row_ == kRows) WriteFramePixels(output_, frame_);
  }

  OutputFile& output_;
  Report& report_;
  Lines& lines_;
  BmlPixelTable pixels_{kDefaultDepth};
  int row_ = kRows;  // no frame is being filled before the first <FRAME line
  FrameBuffer frame_;
};

}  // namespace bml_movie

/// The rule of a BML movie, a line scanner: only lines that begin with <BLM
/// (the depth), <FRAME (a frame and its duration) or <ROW> (one row) are
/// read. The lines come from the reader given: ReferenceBmlLines, or a fast
/// reader that gives the same lines and may read a plain frame line in one
/// pass, take rows at once or frames whole (for a report that does not look
/// at each row), which the chooser picks.
template <typename Lines, typename Report>
void ConvertBmlMovie(InputFile& input, OutputFile& output, Report& report, Lines& lines) {
  bml_movie::BmlScanner<Report, Lines> scanner(output, report, lines);
  while (!input.AtEnd()) {
    if (const std::size_t taken = scanner.TakeFrames()) {
      report.LinesTaken(taken);
      continue;
    }
    report.NextLine();
    scanner.Scan(lines.Next());
  }
  scanner.End();
  report.Closing();
  input.Close();
}

}  // namespace varnolux
