#include "conversion/convert_blm.h"

#include <string>

#include "conversion/blm_movie.h"
#include "conversion/fast/blm_frames.h"
#include "conversion/fast/line_where_it_stands.h"
#include "conversion/input_file.h"
#include "conversion/movie_report.h"
#include "conversion/output_file.h"

namespace varnolux {
namespace {

// The lines read where they stand, frames of the usual shape taken whole
// and rows at once: the same lines as the rule reads, in fewer steps.
class FastBlmLines {
 public:
  FastBlmLines(InputFile& input, OutputFile& output) : input_(input), output_(output) {}

  template <typename Report>
  std::size_t TakeFrames(Report& report) {
    return TakeFramesWhole(report, [&] { return TakeBlmFrames(input_, output_, shape_); });
  }
  BlmLine FrameLine() { return ReadBlmLineWhereItStands(input_); }
  template <typename Report>
  bool TakeRows(Report& report) {
    return TakeRowsAtOnce(report, [&] { return TakeBlmRowsIntoFrameFile(input_, output_); });
  }
  std::string_view Row() { return ReadLineWhereItStands(input_); }

 private:
  InputFile& input_;
  OutputFile& output_;
  BlmFrameShape shape_;
};

// The one place that picks the path: the rule's own reader when the paths
// ask for the rules alone, the fast one otherwise.
template <typename Report>
void ConvertBlm(ConversionRun& run, const std::string& path, Report& report, const ConversionPaths& paths) {
  InputFile input(run.Movies(), path, LetterCase::kKept, kBlmLineReach);
  input.Index().UseKernel(paths.kernel);
  if (paths.referenceOnly) {
    ReferenceBlmLines lines(input);
    ConvertBlmMovie(input, run.Output(), report, lines);
  } else {
    FastBlmLines lines(input, run.Output());
    ConvertBlmMovie(input, run.Output(), report, lines);
  }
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
