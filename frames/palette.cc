/*
 * Works out the colours of the display's lamps and their nearest matches in the 256-colour
 * terminal palette. A lamp level is blended linearly between unlit and lit amber, with each
 * channel rounded. The terminal palette is rebuilt from its colour cube and grey ramp. The lamp
 * shades are picked once, dimmest first, and each pick passes over the colours the dimmer levels
 * took.
 */
#include "frames/palette.h"

#include <algorithm>
#include <array>

#include "conversion/frame_layout.h"

namespace varnolux::frames {
namespace {

constexpr Rgb kUnlit{46, 32, 24};
constexpr Rgb kLit{255, 186, 52};

std::uint8_t Between(std::uint8_t from, std::uint8_t to, int level) {
  // Adding half of kBrightestLevel before dividing rounds to the nearest value. For example, red
  // at level 3 of 7 is (46*4 + 255*3 + 3) / 7 = 136.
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

// The terminal's colours 16 to 231 are a 6 x 6 x 6 cube, 232 to 255 a ramp of greys.
Rgb TerminalColour(int index) {
  constexpr std::array<std::uint8_t, 6> kSteps{0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    // The ramp runs from 8 at index 232 to 238 at index 255, in steps of 10.
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  // Index 208 gives cube 192, which splits into 5, 2 and 0, that is (255, 135, 0).
  const int cube = index - 16;
  return {kSteps[static_cast<std::size_t>(cube / 36)], kSteps[static_cast<std::size_t>(cube / 6 % 6)],
          kSteps[static_cast<std::size_t>(cube % 6)]};
}

// Only the strict < replaces an earlier pick, so a tie keeps the lower index. The result is -1
// only when indexes 16 to 255 are all taken.
int NearestTerminalColour(Rgb colour, const bool (&taken)[256]) {
  int best = -1, bestDistance = 0;
  // Colours 0 to 15 are left out: each terminal paints them its own way.
  for (int index = 16; index < 256; ++index) {
    if (taken[index]) continue;
    const int distance = SquaredDistance(colour, TerminalColour(index));
    if (best < 0 || distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

int LampTerminalColour(std::uint8_t pixel) {
  // This is built on the first call only. Dimmer levels choose first, so a brighter level gives
  // way when two want the same colour.
  static const std::array<int, kLevels> shades = [] {
    std::array<int, kLevels> chosen{};
    bool taken[256] = {};
    for (int level = 0; level < kLevels; ++level) {
      chosen[static_cast<std::size_t>(level)] =
          NearestTerminalColour(LampColour(static_cast<std::uint8_t>(level)), taken);
      taken[chosen[static_cast<std::size_t>(level)]] = true;
    }
    return chosen;
  }();
  return shades[std::min<std::size_t>(pixel, kBrightestLevel)];
}

}  // namespace varnolux::frames
