#pragma once

#include <string>

namespace varnolux {

/// Appends the frames of one BLM text movie to the open frame file: a line
/// "@duration" opens a frame, the eight lines after it are its rows, "0" a
/// dark pixel and any other character a bright one (7).
void ConvertBlmFile(const std::string& path);

}  // namespace varnolux
