#pragma once

// The frame record, defined once: the writer of frame files and every reader
// of them take their sizes from here, so that the two cannot disagree.

#include <cstddef>
#include <cstdint>

namespace varnolux {

inline constexpr int kColumns = 18;
inline constexpr int kRows = 8;

/// The tick count leads a record: 2 bytes, low byte first.
inline constexpr std::size_t kTickBytes = 2;
/// Then one byte per pixel, column by column, kRows bytes per column.
inline constexpr std::size_t kPixelBytes = static_cast<std::size_t>(kColumns) * kRows;
inline constexpr std::size_t kRecordBytes = kTickBytes + kPixelBytes;

/// One tick of a frame's duration.
inline constexpr int kTickMilliseconds = 20;

/// Brightness levels 0 (dark) to kLevels - 1; a movie may still yield bytes above.
inline constexpr int kLevels = 8;
inline constexpr std::uint8_t kBrightestLevel = kLevels - 1;

/// Where the pixel in column, row sits among a record's pixel bytes.
constexpr std::size_t PixelIndex(int column, int row) {
  return kRows * static_cast<std::size_t>(column) + static_cast<std::size_t>(row);
}

/// The tick count from a record's first two bytes.
constexpr std::uint16_t TicksFromBytes(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::uint16_t>(low | high << 8);
}

}  // namespace varnolux
