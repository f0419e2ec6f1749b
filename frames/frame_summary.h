#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "frames/frame_reader.h"

namespace varnolux::frames {

/// What a frame file holds, gathered one record at a time.
struct FrameSummary {
  std::uint64_t frames = 0;
  std::uint64_t bytes = 0;
  std::uint64_t durationMilliseconds = 0;
  std::uint64_t trailingBytes = 0;
  std::uint64_t zeroTickFrames = 0;
  std::uint64_t outOfRangeFrames = 0;  // with a pixel byte above the brightest level
  std::array<bool, 256> levelsUsed{};
  std::map<std::uint16_t, std::uint64_t> framesByTicks;

  void Add(const FrameRecord& record);
  /// Takes the size and the trailing bytes from the reader at the end.
  void Finish(const FrameReader& reader);
};

/// Reads the whole file.
FrameSummary Summarize(FrameReader& reader);

/// One JSON object on one line, for scripts.
std::string SummaryJson(const FrameSummary& summary);
/// A few lines for people.
std::string SummaryText(const FrameSummary& summary, std::string_view name);

}  // namespace varnolux::frames
