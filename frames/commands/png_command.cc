// png: one frame, or every frame on a contact sheet, as a PNG of lamps.
#include <vector>

#include "frames/commands/commands.h"
#include "frames/commands/input_options.h"
#include "frames/contact_sheet.h"
#include "frames/png_writer.h"

namespace varnolux::frames {
namespace {

// Reads records until the one whose index is wanted. Frames before it are read and dropped, and
// nothing after it is read, so trailing bytes are never told here. The painter draws from the
// reader's record, which stays valid because the reader is not called again.
int WriteFrame(const std::string& name, const InputOptions& options, const std::string& outName,
               const LampPainter& lamps, std::uint64_t wanted) {
  FrameInput input(name, options);
  FrameReader reader(input);
  const FrameRecord* record = reader.Next();
  while (record && record->index != wanted) record = reader.Next();
  // Reached only after the whole input has been read, so Frames() is the file's count. For
  // example, asking for frame 5 of a one-frame file gives "no frame 5: the file has 1 frame".
  if (!record)
    throw FileError("no frame " + std::to_string(wanted) + ": the file has " +
                        std::to_string(reader.Frames()) + (reader.Frames() == 1 ? " frame" : " frames"),
                    input.name());
  FramePainter painter(lamps, *record);
  try {
    ReplacingOutputFile out(outName);
    WritePng(out.stream(), lamps.Width(), lamps.Height(), LampPainter::Palette(), painter);
    out.Commit();
  } catch (const FileError& error) {
    // A failure of the output that has no name of its own is given outName here, since RunPng's
    // handler is passed only the input's name.
    throw FileError(error.what(), error.name().empty() ? outName : error.name());
  }
  return kDone;
}

// The sheet's size must be known before its first row, and the input is read
// once (a pipe or a named pipe gives its bytes only once): its frames are
// held in memory, at most kSheetMaxFrames of them, and counted to the end.
int WriteSheet(const std::string& name, const InputOptions& options, const std::string& outName,
               const LampPainter& lamps, std::uint64_t columns) {
  FrameInput input(name, options);
  FrameReader reader(input);
  std::vector<FrameRecord> held;
  // Every record is counted to the end, even past kSheetMaxFrames, so the messages below give the
  // true count. Only the first kSheetMaxFrames are copied.
  while (const FrameRecord* record = reader.Next())
    if (held.size() < kSheetMaxFrames) held.push_back(*record);
  const std::uint64_t frames = reader.Frames(), trailing = reader.TrailingBytes();
  if (frames == 0) throw FileError("no frames to draw", input.name());
  // With columns 0 the layout picks the grid. With 10 frames in 3 columns there are (10 + 2) / 3 =
  // 4 rows.
  const SheetLayout layout(lamps, frames, columns);
  if (layout.width > kPngMaxSide || layout.height > kPngMaxSide)
    throw FileError("a sheet of " + std::to_string(frames) + " frames would be " +
                        std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                        " pixels, more than the " + std::to_string(kPngMaxSide) +
                        " a side that PNG readers take; choose --columns or --scale",
                    input.name());
  if (frames > kSheetMaxFrames)
    throw FileError("a sheet of " + std::to_string(frames) + " frames is more than the " +
                        std::to_string(kSheetMaxFrames) + " that one sheet shows; use gif for them all",
                    input.name());

  SheetPainter painter(lamps, layout, held);
  try {
    ReplacingOutputFile out(outName);
    // Both sides were checked against kPngMaxSide above, before they are narrowed to int.
    WritePng(out.stream(), static_cast<int>(layout.width), static_cast<int>(layout.height),
             LampPainter::Palette(), painter);
    out.Commit();
  } catch (const FileError& error) {
    throw FileError(error.what(), error.name().empty() ? outName : error.name());
  }
  // Told only after the sheet is committed; a failed write throws before this.
  WarnOfTrailingBytes(input.name(), trailing);
  return kDone;
}

}  // namespace

int RunPng(const Arguments& arguments) {
  RefuseTogether(arguments, "--frame", "--sheet");
  if (arguments.Has("--columns") && !arguments.Has("--sheet")) throw UsageError("--columns needs --sheet");
  const auto scale = static_cast<int>(arguments.Number("--scale", LampPainter::kMinScale,
                                                       LampPainter::kMaxScale, LampPainter::kDefaultScale));
  const std::uint64_t wanted = arguments.Number("--frame", 0, UINT64_MAX, 0);
  // The default, 0, leaves the grid to SheetLayout; a count that is given must lie in 1..100000.
  const std::uint64_t columns = arguments.Number("--columns", 1, 100000, 0);
  const std::string& name = arguments.operands[0];
  const std::string& outName = arguments.operands[1];
  try {
    // Checked before the input is opened or the output is made.
    RefuseToReplaceTheInput(name, outName);
    const LampPainter lamps(scale);
    const InputOptions options = InputOptionsOf(arguments);
    return arguments.Has("--sheet") ? WriteSheet(name, options, outName, lamps, columns)
                                    : WriteFrame(name, options, outName, lamps, wanted);
  } catch (const FileError& error) {
    return ReportFileError(error, DisplayName(name));
  }
}

}  // namespace varnolux::frames
