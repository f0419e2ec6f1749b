#pragma once

#include <cstdint>

namespace varnolux::frames {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// The look of the display, the same in the terminal, the GIF and the PNG:
/// amber lamps of eight shades, from an unlit lamp (level 0) to full light.
/// A byte above the brightest level is drawn as the brightest lamp.
Rgb LampColour(std::uint8_t pixel);
/// Between the lamps.
inline constexpr Rgb kBackground{16, 14, 14};
/// Between the frames of a contact sheet.
inline constexpr Rgb kSheetGap{58, 56, 62};

/// The colour of the 256-colour terminal palette nearest to colour, passing
/// over those that taken marks.
int NearestTerminalColour(Rgb colour, const bool (&taken)[256]);

/// The 256-colour terminal's shade of a lamp: the nearest colour to
/// LampColour that no dimmer level has, so that the eight stay apart.
int LampTerminalColour(std::uint8_t pixel);

}  // namespace varnolux::frames
