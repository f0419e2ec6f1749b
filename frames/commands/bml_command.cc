// bml: what was read, as a BML movie that converts back to the same frames.
#include "frames/bml_writer.h"
#include "frames/commands/commands.h"
#include "frames/commands/input_options.h"

namespace varnolux::frames {

namespace {

// A record that no movie gives is the input's fault: it is told by the input's name.
void AddNamedAfterTheInput(BmlWriter& bml, const FrameRecord& record, const std::string& inputName) {
  try {
    bml.Add(record);
  } catch (const FileError& error) {
    throw FileError(error.what(), inputName);
  }
}

// Every record the reader gives, as a BML movie in outName; a failure without
// a name of its own is the movie's.
int WriteMovie(FrameReader& reader, const std::string& inputName, const std::string& outName) {
  try {
    ReplacingOutputFile out(outName);
    BmlWriter bml(out.stream());
    while (const FrameRecord* record = reader.Next()) AddNamedAfterTheInput(bml, *record, inputName);
    bml.Close();
    out.Commit();
    return kDone;
  } catch (const FileError& error) {
    return ReportFileError(error, outName);
  }
}

}  // namespace

int RunBml(const Arguments& arguments) {
  const std::string& name = arguments.operands[0];
  const std::string& outName = arguments.operands[1];
  try {
    RefuseToReplaceTheInput(name, outName);
    FrameInput input(name, InputOptionsOf(arguments));
    FrameReader reader(input);
    if (const int status = WriteMovie(reader, input.name(), outName); status != kDone) return status;
    WarnOfTrailingBytes(input.name(), reader.TrailingBytes());
    return kDone;
  } catch (const FileError& error) {
    return ReportFileError(error, DisplayName(name));
  }
}

}  // namespace varnolux::frames
