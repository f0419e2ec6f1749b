/*
 * Paints a frame as flat grey squares, each frame pixel enlarged by the scale, with levels clamped
 * to the brightest.
 */
#include "frames/pixel_picture.h"

#include <algorithm>

namespace varnolux::frames {

std::vector<Rgb> PixelPainter::Palette() {
  std::vector<Rgb> greys;
  for (int level = 0; level < kLevels; ++level) {
    // The formula rounds to nearest: level 3 gives 109 and level 4 gives 146.
    const auto grey = static_cast<std::uint8_t>((255 * level + (kLevels - 1) / 2) / (kLevels - 1));
    greys.push_back({grey, grey, grey});
  }
  return greys;
}

void PixelPainter::Paint(int y, std::span<std::uint8_t> row) {
  for (std::size_t x = 0; x < row.size(); ++x)
    row[x] = std::min(record_.Pixel(static_cast<int>(x) / scale_, y / scale_), kBrightestLevel);
}

}  // namespace varnolux::frames
