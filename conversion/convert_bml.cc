#include "conversion/convert_bml.h"

#include "conversion/bml_rules.h"
#include "conversion/fast/bml_frames.h"
#include "conversion/fast/line_where_it_stands.h"
#include "conversion/frame.h"
#include "conversion/input_file.h"
#include "conversion/movie_report.h"
#include "conversion/output_file.h"
#include "conversion/parse_integer.h"
#include "conversion/read_movie_line.h"

namespace varnolux {
namespace {

constexpr std::size_t kRowTextLength = 1000;
constexpr std::uint8_t kDefaultDepth = 4;

// What the rules look at in a line: its start, up to the end of a <ROW>
// line's row text, and the value text after the first of each name.
constexpr LineReach kBmlLineReach{
    .head = 5 + kRowTextLength, .searched = {"DURATION=", "BITS="}, .after = 1 + kBmlValueLength};
static_assert(SearchesSurviveGaps(kBmlLineReach));

// The duration a frame line names: its DURATION= value text parsed, or none.
std::optional<std::int32_t> FrameDuration(std::string_view line) {
  const std::optional<std::string_view> value = AttributeValue(line, "DURATION=");
  return value ? std::optional(ParseInteger(*value)) : std::nullopt;
}

template <typename Report>
class BmlScanner {
 public:
  BmlScanner(InputFile& input, OutputFile& output, Report& report, bool fast)
      : input_(input), output_(output), report_(report), fast_(fast) {}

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
    const std::size_t lines = TakeBmlFrames(input_, pixels_, output_, shape_);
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
    std::optional<std::int32_t> duration;
    if (fast_) duration = PlainFrameDuration(line);
    if (!duration) duration = FrameDuration(line);
    WriteFrameTicks(output_, duration.value_or(0));
    if (duration) report_.Duration(*duration);
    // So are its eight rows usually plain: they are taken at once.
    if (fast_ && TakeRowsAtOnce(report_, [&] { return TakeBmlRowsIntoFrameFile(input_, pixels_, output_); }))
      row_ = kRows;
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

  InputFile& input_;
  OutputFile& output_;
  Report& report_;
  bool fast_;
  BmlPixelTable pixels_{kDefaultDepth};
  int row_ = kRows;  // no frame is being filled before the first <FRAME line
  FrameBuffer frame_;
  BmlFrameShape shape_;
};

template <typename Report>
void ConvertBml(ConversionRun& run, const std::string& path, Report& report, const ConversionPaths& paths) {
  InputFile input(run.Movies(), path, LetterCase::kUpper, kBmlLineReach);
  input.Index().UseKernel(paths.kernel);
  const bool fast = !paths.referenceOnly;
  BmlScanner<Report> scanner(input, run.Output(), report, fast);
  while (!input.AtEnd()) {
    if (fast) {
      if (const std::size_t lines = TakeFramesWhole(report, [&] { return scanner.TakeFrames(); })) {
        report.LinesTaken(lines);
        continue;
      }
    }
    report.NextLine();
    scanner.Scan(fast ? ReadLineWhereItStands(input) : ReadMovieLine(input));
  }
  scanner.End();
  report.Closing();
  input.Close();
}

}  // namespace

void ConvertBmlFile(ConversionRun& run, const std::string& path) {
  NoReport none;
  ConvertBml(run, path, none, ConversionPaths());
}

void ConvertBmlFile(ConversionRun& run, const std::string& path, const DiagnosticOptions& diagnostics) {
  ConvertBmlFile(run, path, diagnostics, ConversionPaths());
}

void ConvertBmlFile(ConversionRun& run, const std::string& path, const DiagnosticOptions& diagnostics,
                    const ConversionPaths& paths) {
  ConvertReported(run.Output(), path, diagnostics,
                  [&](auto& report) { ConvertBml(run, path, report, paths); });
}

}  // namespace varnolux
