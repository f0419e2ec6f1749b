// show: one frame or all of them, drawn in the terminal or as digits.
#include "frames/commands/commands.h"
#include "frames/commands/input_options.h"

namespace varnolux::frames {

int RunShow(const Arguments& arguments) {
  RefuseTogether(arguments, "--frame", "--all");
  const bool all = arguments.Has("--all");
  const std::uint64_t wanted = arguments.Number("--frame", 0, UINT64_MAX, 0);
  const std::string& name = arguments.operands[0];
  try {
    FrameInput input(name, InputOptionsOf(arguments));
    FrameReader reader(input);
    const ColourMode mode = ChooseColourMode(arguments.Has("--plain"));
    while (const FrameRecord* record = reader.Next()) {
      // Without --all, the frames before wanted are read and skipped; --frame defaults to 0, the
      // first frame.
      if (!all && record->index != wanted) continue;
      if (!WriteOut(DrawFrame(*record, mode)))
        return ReportFileError(FileError("cannot write"), "standard output");
      // Returns at the wanted frame without reading further, so trailing bytes are warned of only
      // with --all, once the whole input has been read.
      if (!all) return kDone;
    }
    if (!all) {
      // This FileError carries no name; the handler below is passed the input's display name.
      throw FileError("no frame " + std::to_string(wanted) + ": the file has " +
                      std::to_string(reader.Frames()) + (reader.Frames() == 1 ? " frame" : " frames"));
    }
    WarnOfTrailingBytes(input.name(), reader.TrailingBytes());
    return kDone;
  } catch (const FileError& error) {
    return ReportFileError(error, DisplayName(name));
  }
}

}  // namespace varnolux::frames
