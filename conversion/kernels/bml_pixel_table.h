#pragma once

// The pixels of the BML characters '0' to '?' at every depth, made by the
// pixel rule itself at compile time: a kernel looks a character's pixel up
// by its level, which is the character's low four bits.

#include <array>
#include <cstddef>
#include <cstdint>

#include "conversion/pixel_rules.h"

namespace varnolux::kernels {

/// kBmlPixelsByLevel[depth][level] is the pixel of the character '0' + level.
inline constexpr auto kBmlPixelsByLevel = [] {
  std::array<std::array<std::uint8_t, 16>, 256> pixels{};
  for (std::size_t depth = 0; depth < pixels.size(); ++depth) {
    for (std::size_t level = 0; level < 16; ++level)
      pixels[depth][level] =
          BmlPixel(static_cast<unsigned char>('0' + level), static_cast<std::uint8_t>(depth));
  }
  return pixels;
}();

}  // namespace varnolux::kernels
