#pragma once

// Small GIFs and PNGs made by the tests, with giflib and libpng.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace varnolux::test_support {

using Colour = std::array<std::uint8_t, 3>;

/// The grey that stands for a level: 255 * level / 7, rounded.
std::uint8_t GreyOfLevel(int level);

/// One picture of a GIF: where it sits on the screen, its palette indices
/// row by row, and its graphic control.
struct GifPicture {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> indices;
  int delay = 0;         // hundredths of a second
  int disposal = 0;      // 0 unspecified, 1 keep, 2 background, 3 previous
  int transparent = -1;  // the transparent index, or none
  bool interlaced = false;
  bool withControl = true;  // a graphic control block before it
};

/// A GIF of the screen size with a global palette (a power of 2 in size).
std::string MakeGif(int width, int height, const std::vector<Colour>& palette,
                    const std::vector<GifPicture>& pictures);

/// A PNG of 8-bit samples: colourType is one of libpng's PNG_COLOR_TYPE_*
/// (GRAY 0, RGB 2, PALETTE 3, GRAY_ALPHA 4, RGB_ALPHA 6); samples row by row.
std::string MakePng(int width, int height, int colourType, const std::vector<std::uint8_t>& samples,
                    const std::vector<Colour>& palette = {}, bool interlaced = false);

/// The signature and header of a grey PNG of any size, and no rows.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height);

/// A grey PNG whose pixel (x, y) has grey(x, y).
template <typename Grey>
std::string GreyPng(int width, int height, Grey grey) {
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) samples.push_back(static_cast<std::uint8_t>(grey(x, y)));
  return MakePng(width, height, 0, samples);
}

}  // namespace varnolux::test_support
