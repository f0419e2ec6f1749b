#pragma once

#include <array>
#include <cstdint>

#include "conversion/frame_layout.h"

namespace varnolux {

/// The pixels of one frame, column by column: byte 8 * column + row. In
/// storage order they are exactly the pixel bytes of a frame record.
struct FrameBuffer {
  std::array<std::uint8_t, kPixelBytes> pixels{};

  // Indexed in size_t, so that a row's 18 stores fold into fixed offsets from one base.
  std::uint8_t& At(int column, int row) { return pixels[PixelIndex(column, row)]; }
};

/// The low 16 bits of the duration, unsigned, in whole ticks of kTickMilliseconds.
inline std::uint16_t DurationToTicks(std::int32_t milliseconds) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(milliseconds) / kTickMilliseconds);
}

/// Stores a frame record's tick count, low byte first, at its start. Once a
/// frame, so inline.
inline void StoreFrameTicks(std::int32_t milliseconds, std::uint8_t* record) {
  const std::uint16_t ticks = DurationToTicks(milliseconds);
  record[0] = static_cast<std::uint8_t>(ticks % 256);
  record[1] = static_cast<std::uint8_t>(ticks / 256);
}

}  // namespace varnolux
