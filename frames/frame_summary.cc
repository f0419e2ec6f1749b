/*
 * Sums up a frame file in one pass. Summarize hands each record to Add, which counts frames, total
 * duration, frames per tick count, the levels used and frames with bad bytes. Finish then takes
 * the byte counts, which the reader knows only at the end. SummaryJson and SummaryText give the
 * same summary, as one JSON line or as aligned labelled lines.
 */
#include "frames/frame_summary.h"

#include <algorithm>
#include <vector>

namespace varnolux::frames {
namespace {

// How many of the durations "info" lists before it sums up the rest.
constexpr std::size_t kDurationLines = 5;

// Plural(1, "tick", "ticks") gives "1 tick"; any other count, 0 included, takes the plural.
std::string Plural(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string Ticks(std::uint16_t ticks) {
  return Plural(ticks, "tick", "ticks") + " (" + std::to_string(std::uint32_t{ticks} * kTickMilliseconds) +
         " ms)";
}

// Seconds with three decimals: the milliseconds are whole.
std::string Seconds(std::uint64_t milliseconds) {
  std::string fraction = std::to_string(milliseconds % 1000);
  // Pads to three digits: 5 ms gives "5", then "005", so "0.005 s"; 61234 ms gives "61.234 s".
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(milliseconds / 1000) + "." + fraction + " s";
}

}  // namespace

void FrameSummary::Add(const FrameRecord& record) {
  ++frames;
  durationMilliseconds += record.Milliseconds();
  ++framesByTicks[record.ticks];
  if (record.ticks == 0) ++zeroTickFrames;
  bool outOfRange = false;
  for (const std::uint8_t pixel : record.pixels) {
    levelsUsed[pixel] = true;
    // A frame with many bytes above kBrightestLevel still counts only once.
    outOfRange |= pixel > kBrightestLevel;
  }
  if (outOfRange) ++outOfRangeFrames;
}

// Call this after Next has returned nullptr; only then are these the file's size and the partial
// record's bytes.
void FrameSummary::Finish(const FrameReader& reader) {
  bytes = reader.Bytes();
  trailingBytes = reader.TrailingBytes();
}

FrameSummary Summarize(FrameReader& reader) {
  FrameSummary summary;
  while (const FrameRecord* record = reader.Next()) summary.Add(*record);
  summary.Finish(reader);
  return summary;
}

std::string SummaryJson(const FrameSummary& summary) {
  std::string json =
      "{\"frames\": " + std::to_string(summary.frames) + ", \"bytes\": " + std::to_string(summary.bytes) +
      ", \"duration_ms\": " + std::to_string(summary.durationMilliseconds) +
      ", \"trailing_bytes\": " + std::to_string(summary.trailingBytes) +
      ", \"zero_tick_frames\": " + std::to_string(summary.zeroTickFrames) +
      ", \"out_of_range_frames\": " + std::to_string(summary.outOfRangeFrames) + ", \"levels\": [";
  std::string_view separator;
  for (int level = 0; level < 256; ++level) {
    if (!summary.levelsUsed[static_cast<std::size_t>(level)]) continue;
    // The separator is empty before the first item, so no comma leads the list.
    json += std::string(separator) + std::to_string(level);
    separator = ", ";
  }
  json += "], \"durations\": {";
  separator = {};
  for (const auto& [ticks, count] : summary.framesByTicks) {
    // JSON keys must be strings, so the tick count is quoted while the frame count is not.
    json += std::string(separator) + "\"" + std::to_string(ticks) + "\": " + std::to_string(count);
    separator = ", ";
  }
  return json + "}}\n";
}

std::string SummaryText(const FrameSummary& summary, std::string_view name) {
  std::string text = "file:      " + std::string(name) + "\n";
  text += "frames:    " + std::to_string(summary.frames) + "\n";
  // Each frame adds ticks times kTickMilliseconds, so dividing back gives the total ticks exactly.
  text += "duration:  " + Seconds(summary.durationMilliseconds) + " (" +
          Plural(summary.durationMilliseconds / kTickMilliseconds, "tick", "ticks") + " of " +
          std::to_string(kTickMilliseconds) + " ms)\n";
  text += "bytes:     " + std::to_string(summary.bytes) + "\n";

  // Most frequent first; among equals, the shorter duration first.
  std::vector<std::pair<std::uint16_t, std::uint64_t>> durations(summary.framesByTicks.begin(),
                                                                 summary.framesByTicks.end());
  std::stable_sort(durations.begin(), durations.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string_view label = "durations: ";
  if (durations.empty()) text += std::string(label) + "none\n";
  for (std::size_t i = 0; i < durations.size() && i < kDurationLines; ++i) {
    text +=
        std::string(label) + Ticks(durations[i].first) + " x " + std::to_string(durations[i].second) + "\n";
    // Later lines get blanks as wide as the label, so their values line up beneath the first.
    label = "           ";
  }
  if (durations.size() > kDurationLines) {
    std::uint64_t rest = 0;
    // With 7 durations, 5 are listed and the last line reads "2 other durations x N", where N is
    // the frames of those two.
    for (std::size_t i = kDurationLines; i < durations.size(); ++i) rest += durations[i].second;
    text += std::string(label) +
            Plural(durations.size() - kDurationLines, "other duration", "other durations") + " x " +
            std::to_string(rest) + "\n";
  }

  // The three spaces here, plus the space before each level, make the same width as the other
  // labels.
  text += "levels:   ";
  bool anyLevel = false;
  for (int level = 0; level < 256; ++level) {
    if (!summary.levelsUsed[static_cast<std::size_t>(level)]) continue;
    // Appended in two steps: " " + a temporary string trips a false
    // overlap warning of GCC 12 at -O3.
    text += ' ';
    text += std::to_string(level);
    anyLevel = true;
  }
  text += anyLevel ? "\n" : " none\n";

  // Listed in a fixed order: trailing bytes, then out-of-range frames, then frames of 0 ticks.
  std::vector<std::string> problems;
  if (summary.trailingBytes > 0)
    problems.push_back(Plural(summary.trailingBytes, "byte", "bytes") + " after the last whole record");
  if (summary.outOfRangeFrames > 0)
    problems.push_back(Plural(summary.outOfRangeFrames, "frame", "frames") + " with pixel bytes above " +
                       std::to_string(kBrightestLevel));
  if (summary.zeroTickFrames > 0)
    problems.push_back(Plural(summary.zeroTickFrames, "frame", "frames") + " of 0 ticks");
  label = "problems:  ";
  if (problems.empty()) text += std::string(label) + "none\n";
  for (const std::string& problem : problems) {
    text += std::string(label) + problem + "\n";
    label = "           ";
  }
  return text;
}

}  // namespace varnolux::frames
