#include "conversion/convert_bml.h"

#include <optional>
#include <string>
#include <string_view>

#include "conversion/bml_movie.h"
#include "conversion/fast/bml_frames.h"
#include "conversion/fast/line_where_it_stands.h"
#include "conversion/input_file.h"
#include "conversion/movie_report.h"
#include "conversion/output_file.h"

namespace varnolux {
namespace {

// The lines read where they stand, the plain frame line in one pass, frames
// of the usual shape taken whole and rows at once: the same lines as the
// rule reads, in fewer steps.
class FastBmlLines {
 public:
  FastBmlLines(InputFile& input, OutputFile& output) : input_(input), output_(output) {}

  template <typename Report>
  std::size_t TakeFrames(Report& report, const BmlPixelTable& pixels) {
    return TakeFramesWhole(report, [&] { return TakeBmlFrames(input_, pixels, output_, shape_); });
  }
  std::optional<std::int32_t> PlainFrameDuration(std::string_view line) {
    return varnolux::PlainFrameDuration(line);
  }
  template <typename Report>
  bool TakeRows(Report& report, const BmlPixelTable& pixels) {
    return TakeRowsAtOnce(report, [&] { return TakeBmlRowsIntoFrameFile(input_, pixels, output_); });
  }
  std::string_view Next() { return ReadLineWhereItStands(input_); }

 private:
  InputFile& input_;
  OutputFile& output_;
  BmlFrameShape shape_;
};

// The one place that picks the path: the rule's own reader when the paths
// ask for the rules alone, the fast one otherwise.
template <typename Report>
void ConvertBml(ConversionRun& run, const std::string& path, Report& report, const ConversionPaths& paths) {
  InputFile input(run.Movies(), path, LetterCase::kUpper, kBmlLineReach);
  input.Index().UseKernel(paths.kernel);
  if (paths.referenceOnly) {
    ReferenceBmlLines lines(input);
    ConvertBmlMovie(input, run.Output(), report, lines);
  } else {
    FastBmlLines lines(input, run.Output());
    ConvertBmlMovie(input, run.Output(), report, lines);
  }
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
