// bml: what was read, as a BML movie that converts back to the same frames.
#include "frames/bml_writer.h"
#include "frames/commands/commands.h"
#include "frames/commands/input_options.h"

namespace varnolux::frames {

int RunBml(const Arguments& arguments) {
  const std::string& name = arguments.operands[0];
  const std::string& outName = arguments.operands[1];
  try {
    RefuseToReplaceTheInput(name, outName);
    FrameInput input(name, InputOptionsOf(arguments));
    FrameReader reader(input);
    try {
      ReplacingOutputFile out(outName);
      BmlWriter bml(out.stream());
      while (const FrameRecord* record = reader.Next()) {
        try {
          bml.Add(*record);
        } catch (const FileError& error) {
          throw FileError(error.what(), input.name());
        }
      }
      bml.Close();
      out.Commit();
    } catch (const FileError& error) {
      return ReportFileError(error, outName);
    }
    WarnOfTrailingBytes(input.name(), reader.TrailingBytes());
    return kDone;
  } catch (const FileError& error) {
    return ReportFileError(error, DisplayName(name));
  }
}

}  // namespace varnolux::frames
