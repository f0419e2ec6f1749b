#include "frames/frame_check.h"

namespace varnolux::frames {

// The text is made only for the findings that are shown: a large file of
// random bytes has millions of them.
template <typename MakeText>
void FrameCheck::Note(std::uint64_t frame, bool error, MakeText makeText) {
  errors_ += error;
  if (shown_.size() < kShownFindings) {
    shown_.push_back({frame, makeText()});
  } else {
    ++notShown_;
    notShownErrors_ += error;
  }
}

void FrameCheck::Add(const FrameRecord& record) {
  // A movie may mean a frame of no time, so it is only a warning.
  if (record.ticks == 0) Note(record.index, false, [] { return std::string("warning: 0 ticks"); });
  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) {
      const std::uint8_t value = record.Pixel(column, row);
      if (value <= kBrightestLevel) continue;
      Note(record.index, true, [&] {
        return "column " + std::to_string(column) + ", row " + std::to_string(row) + ": pixel byte " +
               std::to_string(value) + " above " + std::to_string(kBrightestLevel);
      });
    }
  }
}

void FrameCheck::Finish(const FrameReader& reader) {
  const std::uint64_t trailing = reader.TrailingBytes();
  if (trailing == 0) return;
  Note(reader.Frames(), true, [&] {
    return "a partial record of " + std::to_string(trailing) + " bytes, " +
           std::to_string(kRecordBytes - trailing) + " short of " + std::to_string(kRecordBytes);
  });
}

std::string FrameCheck::Report(std::string_view name) const {
  std::string report;
  for (const Finding& finding : shown_) {
    report += std::string(name) + ": frame " + std::to_string(finding.frame) + " (offset " +
              std::to_string(finding.frame * kRecordBytes) + "): " + finding.text + "\n";
  }
  if (notShown_ > 0) {
    // The errors among them are counted too: warnings may have filled the lines.
    report += std::string(name) + ": " + std::to_string(notShown_) +
              (notShown_ == 1 ? " more finding" : " more findings");
    if (notShownErrors_ > 0)
      report += ", " + std::to_string(notShownErrors_) +
                (notShownErrors_ == 1 ? " of them an error" : " of them errors");
    report += "\n";
  }
  return report;
}

FrameCheck Check(FrameReader& reader) {
  FrameCheck check;
  while (const FrameRecord* record = reader.Next()) check.Add(*record);
  check.Finish(reader);
  return check;
}

}  // namespace varnolux::frames
