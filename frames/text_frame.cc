/*
 * Renders one frame record as text under a heading line. Plain mode writes a digit per pixel
 * level. Colour mode writes two-space cells with terminal background colours, as 24-bit RGB or as
 * a 256-colour index.
 */
#include "frames/text_frame.h"

#include <algorithm>

#include "frames/palette.h"

namespace varnolux::frames {
namespace {

std::string BackgroundSequence(std::uint8_t pixel, ColourMode mode) {
  const Rgb colour = LampColour(pixel);
  if (mode == ColourMode::kTrueColour)
    return "\x1b[48;2;" + std::to_string(colour.red) + ";" + std::to_string(colour.green) + ";" +
           std::to_string(colour.blue) + "m";
  return "\x1b[48;5;" + std::to_string(LampTerminalColour(pixel)) + "m";
}

}  // namespace

std::string FrameHeading(const FrameRecord& record) {
  return "frame " + std::to_string(record.index) + ", " + std::to_string(record.ticks) + " ticks (" +
         std::to_string(record.Milliseconds()) + " ms)\n";
}

std::string PlainFrame(const FrameRecord& record) {
  std::string text = FrameHeading(record);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::uint8_t pixel = record.Pixel(column, row);
      // Levels 0 to kBrightestLevel become digits; a higher byte would run past them, so it shows
      // as '+'.
      text += pixel > kBrightestLevel ? '+' : static_cast<char>('0' + pixel);
    }
    text += '\n';
  }
  return text + "\n";
}

std::string ColourFrame(const FrameRecord& record, ColourMode mode) {
  std::string text = FrameHeading(record);
  for (int row = 0; row < kRows; ++row) {
    int previous = -1;
    for (int column = 0; column < kColumns; ++column) {
      // Clamped, so an out-of-range byte is drawn as the brightest lamp.
      const int shade = std::min<int>(record.Pixel(column, row), kBrightestLevel);
      // A sequence is written only where the shade changes, so a run of equal pixels costs one
      // escape. previous starts at -1, so the first cell always gets one.
      if (shade != previous) text += BackgroundSequence(static_cast<std::uint8_t>(shade), mode);
      previous = shade;
      text += "  ";
    }
    // The reset comes before the newline, so the last colour does not spread to the rest of the
    // line or to later output.
    text += "\x1b[0m\n";
  }
  return text + "\n";
}

std::string DrawFrame(const FrameRecord& record, ColourMode mode) {
  return mode == ColourMode::kNone ? PlainFrame(record) : ColourFrame(record, mode);
}

}  // namespace varnolux::frames
