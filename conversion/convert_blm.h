#pragma once

#include <string>
#include <string_view>

#include "conversion/frame.h"

namespace varnolux {

/// Appends the frames of one BLM text movie to the open frame file: a line
/// "@duration" opens a frame, the eight lines after it are its rows, "0" a
/// dark pixel and any other character a bright one (7).
void ConvertBlmFile(const std::string& path);

/// Stores the pixels of one row line (characters 1 to 18) in the frame.
void StoreBlmRow(std::string_view text, int row, FrameBuffer& frame);

}  // namespace varnolux
