#pragma once

// What a row character of a movie becomes: the pixel rules of both formats,
// which the converters, their reports and every kernel take from here.

#include <cstdint>

namespace varnolux {

/// The pixel of a BLM row character: '0' is dark (0), anything else bright (7).
constexpr std::uint8_t BlmPixel(char character) { return character == '0' ? 0 : 7; }

/// The level a BML row character stands for: its code less that of '0',
/// below 0 for the characters before '0'.
constexpr int BmlLevel(unsigned char character) { return static_cast<int>(character) - '0'; }

/// The pixel byte of a BML row character at a depth of bits per pixel: its
/// level scaled to the display's 3 bits and never clamped.
constexpr std::uint8_t BmlPixel(unsigned char character, std::uint8_t depth) {
  if (depth >= 3) {
    // A level below 0 wraps as an unsigned 32-bit number, and the shift
    // count wraps at 32.
    const auto value = static_cast<std::uint32_t>(BmlLevel(character));
    return static_cast<std::uint8_t>(value >> ((depth - 3) % 32));
  }
  // Below depth 3 the level wraps at 8 bits, and is scaled up.
  const unsigned value = static_cast<std::uint8_t>(BmlLevel(character));
  return static_cast<std::uint8_t>(value << (3 - depth));
}

}  // namespace varnolux
