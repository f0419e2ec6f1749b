#pragma once

#include <string>

#include "frames/frame_reader.h"

namespace varnolux::frames {

enum class ColourMode { kNone, k256, kTrueColour };

/// "frame N, T ticks (D ms)": the line above every drawn frame.
std::string FrameHeading(const FrameRecord& record);

/// The heading, 8 lines of 18 characters "0" to "7" ("+" for a byte above 7),
/// and a blank line.
std::string PlainFrame(const FrameRecord& record);

/// The heading and 8 lines of lamps, each pixel two cells wide so that it
/// looks square, in terminal colours; then a blank line.
std::string ColourFrame(const FrameRecord& record, ColourMode mode);

/// How a frame is drawn with the mode: plain text for kNone.
std::string DrawFrame(const FrameRecord& record, ColourMode mode);

/// The lines DrawFrame gives for one frame, the blank one included.
inline constexpr int kDrawnFrameLines = 1 + kRows + 1;

}  // namespace varnolux::frames
