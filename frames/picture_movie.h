#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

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

/// Where frame records go as they are made.
using RecordSink = std::function<void(std::span<const std::uint8_t>)>;

/// The frames of a picture, each with how long it is shown, made into frame
/// records of whole ticks as they come: only the last frame is held, since a
/// picture of one frame is shown for a time of its own. The rounding is
/// carried from frame to frame, so the movie's total stays within half a
/// tick of the picture's. A frame longer than kMaxMovieTicks becomes several.
class PictureMovie {
 public:
  /// A picture of one frame is shown for stillMilliseconds instead of its own time.
  PictureMovie(RecordSink sink, std::uint64_t stillMilliseconds);

  void Add(const std::array<std::uint8_t, kPixelBytes>& levels, std::uint64_t milliseconds);
  std::uint64_t Frames() const { return frames_; }
  /// Writes the frame held back.
  void Finish();

 private:
  struct Frame {
    std::array<std::uint8_t, kPixelBytes> levels;
    std::uint64_t milliseconds;
  };
  void Write(const Frame& frame, std::uint64_t milliseconds);

  RecordSink sink_;
  std::uint64_t stillMilliseconds_;
  std::optional<Frame> held_;
  std::uint64_t frames_ = 0;
  TickCarry carry_;
};

}  // namespace varnolux::frames
