#pragma once

#include <cstdint>
#include <vector>

#include "frames/byte_sink.h"
#include "frames/lamp_picture.h"

namespace varnolux::frames {

/// The largest picture libpng writes without being told otherwise, per side.
inline constexpr std::uint64_t kPngMaxSide = 1000000;

/// Writes an indexed picture as a PNG, one row at a time. Throws FileError.
void WritePng(ByteSink& out, int width, int height, const std::vector<Rgb>& palette, RowPainter& painter);

}  // namespace varnolux::frames
