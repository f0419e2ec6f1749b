#pragma once

#include <string>

#include "frames/byte_sink.h"
#include "frames/frame_reader.h"

namespace varnolux::frames {

/// Writes frames as a BML movie of 3 bits a pixel, one frame tag with its
/// eight rows of digits 0 to 7 per frame, so that converting the movie gives
/// the same frame records back.
class BmlWriter {
 public:
  /// Writes the movie's opening lines. Throws FileError.
  explicit BmlWriter(ByteSink& out);

  /// Throws FileError, naming the frame, for a record that no movie gives:
  /// a pixel byte above 7, or more ticks than a duration of 16 bits holds.
  void Add(const FrameRecord& record);
  /// The closing line. Throws FileError.
  void Close();

 private:
  void Put(const std::string& text);
  ByteSink& out_;
};

}  // namespace varnolux::frames
