/*
 * Writes a frame record through the run's output file: WriteFrameTicks gives its two tick bytes,
 * low first, and WriteFramePixels the pixel bytes that follow them.
 */
#include "conversion/frame.h"

#include "conversion/output_file.h"

namespace varnolux {

std::uint16_t DurationToTicks(std::int32_t milliseconds) {
  // 70000 ms keeps its low 16 bits, 4464, which gives 223 ticks.
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(milliseconds) / kTickMilliseconds);
}

void WriteFrameTicks(std::int32_t milliseconds) {
  const std::uint16_t ticks = DurationToTicks(milliseconds);
  const std::array<std::uint8_t, kTickBytes> bytes{static_cast<std::uint8_t>(ticks % 256),
                                                   static_cast<std::uint8_t>(ticks / 256)};
  TheOutputFile().Write(bytes);
}

void WriteFramePixels(const FrameBuffer& frame) { TheOutputFile().Write(frame.pixels); }

}  // namespace varnolux
