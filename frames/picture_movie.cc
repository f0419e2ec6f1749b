/*
 * Turns picture frames with durations in milliseconds into frame records of whole ticks.
 * PictureMovie holds each frame back until the next one or Finish, so that a lone frame can take
 * the still time. TickCarry rounds the running total. Write splits a long frame into records of at
 * most kMaxMovieTicks.
 */
#include "frames/picture_movie.h"

#include <algorithm>

namespace varnolux::frames {

std::uint64_t GifDelayMilliseconds(std::uint16_t delay) {
  // A delay of 0 or 1 gives 100 ms; any other delay is its hundredths times 10.
  return delay <= 1 ? 100 : std::uint64_t{delay} * 10;
}

std::uint64_t TickCarry::Next(std::uint64_t milliseconds) {
  elapsed_ += milliseconds;
  // With 20 ms ticks, a 5 ms frame rounds to 0 ticks but still gets 1, so very short frames make
  // the total run ahead.
  const std::uint64_t due = std::max((elapsed_ + kTickMilliseconds / 2) / kTickMilliseconds, ticksGiven_ + 1);
  const std::uint64_t ticks = due - ticksGiven_;
  ticksGiven_ = due;
  return ticks;
}

PictureMovie::PictureMovie(RecordSink sink, std::uint64_t stillMilliseconds)
    : sink_(std::move(sink)), stillMilliseconds_(stillMilliseconds) {}

void PictureMovie::Add(const std::array<std::uint8_t, kPixelBytes>& levels, std::uint64_t milliseconds) {
  if (held_) Write(*held_, held_->milliseconds);
  held_ = Frame{levels, milliseconds};
  ++frames_;
}

void PictureMovie::Finish() {
  // Only a movie of exactly one frame takes the still time.
  if (held_) Write(*held_, frames_ == 1 ? stillMilliseconds_ : held_->milliseconds);
  held_.reset();
}

void PictureMovie::Write(const Frame& frame, std::uint64_t milliseconds) {
  std::array<std::uint8_t, kRecordBytes> record{};
  std::copy(frame.levels.begin(), frame.levels.end(), record.begin() + kTickBytes);
  for (std::uint64_t left = carry_.Next(milliseconds); left > 0;) {
    const auto ticks = static_cast<std::uint16_t>(std::min<std::uint64_t>(left, kMaxMovieTicks));
    // The tick count goes little-endian into the first two bytes; the levels follow from
    // kTickBytes.
    record[0] = static_cast<std::uint8_t>(ticks & 0xFF);
    record[1] = static_cast<std::uint8_t>(ticks >> 8);
    sink_(record);
    left -= ticks;
  }
}

}  // namespace varnolux::frames
