// info: what a frame file holds, for people or, with --json, for scripts.
#include "frames/commands/commands.h"
#include "frames/commands/input_options.h"
#include "frames/frame_summary.h"

namespace varnolux::frames {

int RunInfo(const Arguments& arguments) {
  const std::string& name = arguments.operands[0];
  try {
    FrameInput input(name, InputOptionsOf(arguments));
    FrameReader reader(input);
    const FrameSummary summary = Summarize(reader);
    const bool written =
        WriteOut(arguments.Has("--json") ? SummaryJson(summary) : SummaryText(summary, input.name()));
    return written ? kDone : ReportFileError(FileError("cannot write"), "standard output");
  } catch (const FileError& error) {
    return ReportFileError(error, DisplayName(name));
  }
}

}  // namespace varnolux::frames
