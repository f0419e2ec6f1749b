#pragma once

// The pixels of the BML characters '0' to '?' at every depth, by the pixel
// rule, for the kernels that pick a byte by its low four bits: those of '0'
// to '?' (0x30 to 0x3F) are their levels.

#include <array>
#include <cstddef>
#include <cstdint>

#include "conversion/pixel_rules.h"

namespace varnolux::kernels {

inline constexpr auto kBmlPixelsByLowBits = [] {
  std::array<std::array<std::uint8_t, 16>, 256> pixels{};
  for (std::size_t depth = 0; depth < pixels.size(); ++depth) {
    for (std::size_t level = 0; level < 16; ++level)
      pixels[depth][level] = BmlPixel(static_cast<unsigned char>('0' + level), static_cast<std::uint8_t>(depth));
  }
  return pixels;
}();

}  // namespace varnolux::kernels
