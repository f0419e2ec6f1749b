#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frames/frame_reader.h"

namespace varnolux::frames {

/// The findings of a check, one line each, in the order of the file.
class FrameCheck {
 public:
  /// Lines kept; the rest are only counted.
  static constexpr std::size_t kShownFindings = 20;

  void Add(const FrameRecord& record);
  /// Notes a partial record at the end of the file.
  void Finish(const FrameReader& reader);

  /// Whether every record is whole and every pixel byte a level of the display.
  bool Passed() const { return errors_ == 0; }
  /// "NAME: frame N (offset O): ..." per kept finding, then a count of the rest.
  std::string Report(std::string_view name) const;

 private:
  template <typename MakeText>
  void Note(std::uint64_t frame, bool error, MakeText makeText);

  struct Finding {
    std::uint64_t frame;
    std::string text;
  };
  std::vector<Finding> shown_;
  std::uint64_t notShown_ = 0;
  std::uint64_t notShownErrors_ = 0;
  std::uint64_t errors_ = 0;
};

/// Reads the whole file.
FrameCheck Check(FrameReader& reader);

}  // namespace varnolux::frames
