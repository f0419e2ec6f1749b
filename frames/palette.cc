#include "frames/palette.h"

#include <algorithm>
#include <cstdlib>
#include <array>

#include "conversion/frame_layout.h"

namespace varnolux::frames {
namespace {

constexpr Rgb kUnlit{46, 32, 24};
constexpr Rgb kLit{255, 186, 52};

std::uint8_t Between(std::uint8_t from, std::uint8_t to, int level) {
  return static_cast<std::uint8_t>((from * (kBrightestLevel - level) + to * level + kBrightestLevel / 2) /
                                   kBrightestLevel);
}

int SquaredDistance(Rgb a, Rgb b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

}  // namespace

Rgb LampColour(std::uint8_t pixel) {
  const int level = std::min<int>(pixel, kBrightestLevel);
  return {Between(kUnlit.red, kLit.red, level), Between(kUnlit.green, kLit.green, level),
          Between(kUnlit.blue, kLit.blue, level)};
}

// Colours 16 to 231 are a 6 x 6 x 6 cube, 232 to 255 a ramp of greys.
int NearestTerminalColour(Rgb colour) {
  constexpr std::array<std::uint8_t, 6> kSteps{0, 95, 135, 175, 215, 255};
  auto nearestStep = [&](std::uint8_t value) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
      if (std::abs(kSteps[static_cast<std::size_t>(i)] - value) < std::abs(kSteps[static_cast<std::size_t>(best)] - value))
        best = i;
    return best;
  };
  const int r = nearestStep(colour.red), g = nearestStep(colour.green), b = nearestStep(colour.blue);
  const Rgb cube{kSteps[static_cast<std::size_t>(r)], kSteps[static_cast<std::size_t>(g)],
                 kSteps[static_cast<std::size_t>(b)]};
  int bestGrey = 0;
  int bestGreyDistance = SquaredDistance(colour, {8, 8, 8});
  for (int i = 1; i < 24; ++i) {
    const auto value = static_cast<std::uint8_t>(8 + 10 * i);
    const int distance = SquaredDistance(colour, {value, value, value});
    if (distance < bestGreyDistance) {
      bestGrey = i;
      bestGreyDistance = distance;
    }
  }
  if (bestGreyDistance < SquaredDistance(colour, cube)) return 232 + bestGrey;
  return 16 + 36 * r + 6 * g + b;
}

}  // namespace varnolux::frames
