// png: one frame, or every frame on a contact sheet, as a PNG of lamps.
#include <optional>

#include "frames/commands.h"
#include "frames/contact_sheet.h"
#include "frames/memory_source.h"
#include "frames/frame_input.h"
#include "frames/png_writer.h"

namespace varnolux::frames {
namespace {

// Reads records from the start until the one with the wanted index. A number past the last frame
// is reported with the count the reader reached, e.g. "no frame 9: the file has 3 frames".
int WriteFrame(const std::string& name, const InputOptions& options, const std::string& outName,
               const LampPainter& lamps, std::uint64_t wanted) {
  FrameInput input(name, options);
  FrameReader reader(input);
  const FrameRecord* record = reader.Next();
  while (record && record->index != wanted) record = reader.Next();
  if (!record)
    throw FileError("no frame " + std::to_string(wanted) + ": the file has " +
                        std::to_string(reader.Frames()) + (reader.Frames() == 1 ? " frame" : " frames"),
                    input.name());
  FramePainter painter(lamps, *record);
  try {
    // The output is opened only after the frame is found, so a missing frame leaves an existing
    // output file untouched.
    ReplacingOutputFile out(outName);
    WritePng(out.stream(), lamps.Width(), lamps.Height(), LampPainter::Palette(), painter);
    out.Commit();
  } catch (const FileError& error) {
    // A FileError without a name of its own is pinned to the output file; one that already names a
    // file, such as the input, keeps that name.
    throw FileError(error.what(), error.name().empty() ? outName : error.name());
  }
  return kDone;
}

// The sheet's size must be known before its first row: a file is read twice,
// standard input once into memory.
int WriteSheet(const std::string& name, const InputOptions& options, const std::string& outName,
               const LampPainter& lamps, std::uint64_t columns) {
  FrameInput first(name, options);
  // A movie or a picture is made into frames once, and held.
  const bool fromStandardInput = first.IsStandardInput() || first.kind() != InputKind::kFrames;
  std::vector<std::uint8_t> held;
  if (fromStandardInput) held = ReadAll(first);
  MemorySource heldForCounting(held);
  // For a frames file, counter reads first directly, and heldForCounting is an empty source that
  // goes unused.
  FrameReader counter(fromStandardInput ? static_cast<ByteSource&>(heldForCounting) : first);
  // Read to the end only to learn the frame count and the trailing byte count; the frames
  // themselves are read again below.
  while (counter.Next()) {
  }
  const std::uint64_t frames = counter.Frames(), trailing = counter.TrailingBytes();
  if (frames == 0) throw FileError("no frames to draw", first.name());
  const SheetLayout layout(lamps, frames, columns);
  // Checked before the output is opened, so a sheet too large for PNG readers never replaces an
  // existing file.
  if (layout.width > kPngMaxSide || layout.height > kPngMaxSide)
    throw FileError("a sheet of " + std::to_string(frames) + " frames would be " +
                        std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                        " pixels, more than the " + std::to_string(kPngMaxSide) +
                        " a side that PNG readers take; choose --columns or --scale",
                    first.name());

  std::optional<FrameInput> again;
  // A frames file is opened a second time and read from its start; held bytes are read again from
  // memory.
  if (!fromStandardInput) again.emplace(name, options);
  MemorySource heldForDrawing(held);
  FrameReader reader(again ? static_cast<ByteSource&>(*again) : heldForDrawing);
  // The painter pulls frames from reader as WritePng asks for rows, so the sheet is drawn in one
  // pass.
  SheetPainter painter(lamps, layout, reader);
  try {
    ReplacingOutputFile out(outName);
    WritePng(out.stream(), static_cast<int>(layout.width), static_cast<int>(layout.height),
             LampPainter::Palette(), painter);
    out.Commit();
  } catch (const FileError& error) {
    throw FileError(error.what(), error.name().empty() ? outName : error.name());
  }
  // Warned only once the PNG has been written.
  WarnOfTrailingBytes(first.name(), trailing);
  return kDone;
}

}  // namespace

int RunPng(const Arguments& arguments) {
  RefuseTogether(arguments, "--frame", "--sheet");
  if (arguments.Has("--columns") && !arguments.Has("--sheet")) throw UsageError("--columns needs --sheet");
  const auto scale = static_cast<int>(arguments.Number("--scale", LampPainter::kMinScale,
                                                       LampPainter::kMaxScale, LampPainter::kDefaultScale));
  const std::uint64_t wanted = arguments.Number("--frame", 0, UINT64_MAX, 0);
  // The default 0 marks --columns as not given; a given value must be between 1 and 100000.
  const std::uint64_t columns = arguments.Number("--columns", 1, 100000, 0);
  const std::string& name = arguments.operands[0];
  const std::string& outName = arguments.operands[1];
  try {
    // Checked before anything is opened or written.
    RefuseToReplaceTheInput(name, outName);
    const LampPainter lamps(scale);
    const InputOptions options = InputOptionsOf(arguments);
    return arguments.Has("--sheet") ? WriteSheet(name, options, outName, lamps, columns)
                                    : WriteFrame(name, options, outName, lamps, wanted);
  } catch (const FileError& error) {
    // A FileError from either path ends here and becomes the command's result.
    return ReportFileError(error, DisplayName(name));
  }
}

}  // namespace varnolux::frames
