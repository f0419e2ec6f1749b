// check: every finding of a frame file, one line each; the exit status says
// whether it passed.
#include "frames/commands/commands.h"
#include "frames/commands/input_options.h"
#include "frames/frame_check.h"

namespace varnolux::frames {

int RunCheck(const Arguments& arguments) {
  const std::string& name = arguments.operands[0];
  try {
    FrameInput input(name, InputOptionsOf(arguments));
    FrameReader reader(input);
    const FrameCheck check = Check(reader);
    if (!WriteOut(check.Report(input.name())))
      return ReportFileError(FileError("cannot write"), "standard output");
    return check.Passed() ? kDone : kFileProblem;
  } catch (const FileError& error) {
    return ReportFileError(error, DisplayName(name));
  }
}

}  // namespace varnolux::frames
