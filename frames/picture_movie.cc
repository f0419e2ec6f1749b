#include "frames/picture_movie.h"

#include <algorithm>

namespace varnolux::frames {

std::uint64_t GifDelayMilliseconds(std::uint16_t delay) {
  return delay <= 1 ? 100 : std::uint64_t{delay} * 10;
}

std::uint64_t TickCarry::Next(std::uint64_t milliseconds) {
  elapsed_ += milliseconds;
  const std::uint64_t due = std::max((elapsed_ + kTickMilliseconds / 2) / kTickMilliseconds, ticksGiven_ + 1);
  const std::uint64_t ticks = due - ticksGiven_;
  ticksGiven_ = due;
  return ticks;
}

void PictureMovie::Add(const std::array<std::uint8_t, kPixelBytes>& levels, std::uint64_t milliseconds) {
  frames_.push_back({levels, milliseconds});
}

std::vector<std::uint8_t> PictureMovie::Records(std::uint64_t stillMilliseconds) const {
  std::vector<std::uint8_t> records;
  TickCarry carry;
  for (const Frame& frame : frames_) {
    for (std::uint64_t left = carry.Next(frames_.size() == 1 ? stillMilliseconds : frame.milliseconds);
         left > 0;) {
      const auto ticks = static_cast<std::uint16_t>(std::min<std::uint64_t>(left, kMaxMovieTicks));
      records.push_back(static_cast<std::uint8_t>(ticks & 0xFF));
      records.push_back(static_cast<std::uint8_t>(ticks >> 8));
      records.insert(records.end(), frame.levels.begin(), frame.levels.end());
      left -= ticks;
    }
  }
  return records;
}

}  // namespace varnolux::frames
