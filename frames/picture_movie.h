#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "conversion/frame_layout.h"

namespace varnolux::frames {

/// The time a GIF shows a picture of delay hundredths of a second: 0 and 1
/// are shown for a tenth of a second, as the common viewers play them.
std::uint64_t GifDelayMilliseconds(std::uint16_t delay);

/// The longest frame a movie can give: its duration in ms wraps at 16 bits.
inline constexpr std::uint16_t kMaxMovieTicks = 65535 / kTickMilliseconds;

/// Durations in milliseconds made into whole ticks a frame at a time: the
/// whole ticks nearest the time elapsed so far, halves up, at least one a
/// frame. The rounding is carried from frame to frame, so the total stays
/// within half a tick of the time (a frame of 50 ms gives 3, 2, 3, 2 ticks).
class TickCarry {
 public:
  /// The ticks of the next frame, of milliseconds.
  std::uint64_t Next(std::uint64_t milliseconds);

 private:
  std::uint64_t elapsed_ = 0, ticksGiven_ = 0;
};

/// The frames of a picture, each with how long it is shown, made into frame
/// records of whole ticks. The rounding is carried from frame to frame, so
/// the movie's total stays within half a tick of the picture's.
class PictureMovie {
 public:
  void Add(const std::array<std::uint8_t, kPixelBytes>& levels, std::uint64_t milliseconds);
  std::size_t Frames() const { return frames_.size(); }
  /// The frame records; a picture of one frame is shown for stillMilliseconds
  /// instead. A frame longer than kMaxMovieTicks becomes several.
  std::vector<std::uint8_t> Records(std::uint64_t stillMilliseconds) const;

 private:
  struct Frame {
    std::array<std::uint8_t, kPixelBytes> levels;
    std::uint64_t milliseconds;
  };
  std::vector<Frame> frames_;
};

}  // namespace varnolux::frames
