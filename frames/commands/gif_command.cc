// gif: every frame as an animated GIF of lamps, looping for ever.
#include <algorithm>

#include "frames/commands/commands.h"
#include "frames/commands/input_options.h"
#include "frames/gif_writer.h"
#include "frames/pixel_picture.h"

namespace varnolux::frames {
namespace {

// A tick is 20 ms, two hundredths of a second, so every delay is exact. A
// frame of 0 ticks is shown for one tick, as play shows it: viewers stretch a
// delay of 0 to a tenth of a second or more.
std::uint32_t DelayOf(const FrameRecord& record) {
  return std::max<std::uint32_t>(record.ticks, 1) * (kTickMilliseconds / 10);
}

}  // namespace

int RunGif(const Arguments& arguments) {
  const auto scale = static_cast<int>(arguments.Number("--scale", LampPainter::kMinScale,
                                                       LampPainter::kMaxScale, LampPainter::kDefaultScale));
  const std::string& name = arguments.operands[0];
  const std::string& outName = arguments.operands[1];
  try {
    RefuseToReplaceTheInput(name, outName);
    FrameInput input(name, InputOptionsOf(arguments));
    FrameReader reader(input);
    const LampPainter lamps(scale);
    const bool pixels = arguments.Has("--pixels");
    try {
      ReplacingOutputFile out(outName);
      GifWriter gif(out.stream(), lamps.Width(), lamps.Height(),
                    pixels ? PixelPainter::Palette() : LampPainter::Palette());
      while (const FrameRecord* record = reader.Next()) {
        FramePainter lampPainter(lamps, *record);
        PixelPainter pixelPainter(scale, *record);
        RowPainter& painter = pixels ? static_cast<RowPainter&>(pixelPainter) : lampPainter;
        // Longer than one GIF picture can last (only outside the converter's
        // range of ticks): the same picture again for the rest.
        for (std::uint32_t delay = DelayOf(*record); delay > 0;) {
          const std::uint32_t part = std::min(delay, kGifMaxDelay);
          gif.AddPicture(static_cast<std::uint16_t>(part), painter);
          delay -= part;
        }
      }
      if (reader.Frames() == 0) throw FileError("no frames to draw", input.name());
      gif.Close();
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
