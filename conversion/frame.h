#pragma once

#include <array>
#include <cstdint>

#include "conversion/output_file.h"

namespace varnolux {

inline constexpr int kColumns = 18;
inline constexpr int kRows = 8;

/// The pixels of one frame, column by column: byte 8 * column + row. In
/// storage order they are exactly the pixel bytes of a frame record.
struct FrameBuffer {
  std::array<std::uint8_t, kColumns * kRows> pixels{};

  // Indexed in size_t, so that a row's 18 stores fold into fixed offsets from one base.
  std::uint8_t& At(int column, int row) {
    return pixels[kRows * static_cast<std::size_t>(column) + static_cast<std::size_t>(row)];
  }
};

/// The low 16 bits of the duration, unsigned, in whole ticks of 20 ms.
inline std::uint16_t DurationToTicks(std::int32_t milliseconds) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(milliseconds) / 20);
}

// Both writes come once a frame, so they are inline.

/// Appends a frame record's tick count, low byte first, to the frame file.
inline void WriteFrameTicks(std::int32_t milliseconds) {
  const std::uint16_t ticks = DurationToTicks(milliseconds);
  const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(ticks % 256),
                                          static_cast<std::uint8_t>(ticks / 256)};
  TheOutputFile().Write(bytes);
}

/// Appends a frame record's 144 pixel bytes to the frame file.
inline void WriteFramePixels(const FrameBuffer& frame) { TheOutputFile().Write(frame.pixels); }

}  // namespace varnolux
